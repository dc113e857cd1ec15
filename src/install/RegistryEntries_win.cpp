/*
 * Runs the registry part of an installation: the product's key, the script's entry lines, then the
 * file associations. Each line is parsed and then creates a key, writes a value or is reported as
 * illegal, and the loop goes on to the next. A path meant for all users is applied to the users'
 * hives instead of a single key, and every key opened here uses the registry view that fits the
 * product's bitness.
 */
#include "install/RegistryEntries.h"

#include <windows.h>

#include "batch/PathVariablesSystem.h"
#include "engine/EngineState.h"
#include "install/RegistryEntryText.h"
#include "lib/registry/AllUsers.h"
#include "lib/registry/RegistryKey.h"
#include "lib/system/ErrorText.h"
#include "lib/text/CodePage.h"
#include "payload/PayloadFormat.h"
#include "uninstall/ActionLog.h"

namespace tv {

namespace {

// For key paths and value names; the text in a data field is converted from code page 1252 by
// RegistryEntryBytes.
String FromUtf8(const String& text) { return ToUtf16(text, kCodePageUtf8); }

// The value under the path in the hive of every user whose profile is
// loaded; failures there are not reported, the machine's keys are what the
// author checks.
void WriteForEveryUser(const String& subpathW, const String& nameW, uint32_t type, const String& bytes, uint32_t view) {
  Array hives;
  ListUserHivesW(hives);
  for (const String& sid : hives) {
    RegistryKey key;
    // Must exist already, so that a user whose hive is gone does not get a new key under
    // HKEY_USERS.
    if (key.OpenW(HKEY_USERS, sid, kRegOpenExisting, kRegAccessRead | view) == kRegOpenFailed) continue;
    // Continues from the hive just opened: subpathW is relative to it.
    if (key.OpenW(subpathW, 0, kRegAccessReadWrite | view) == kRegOpenFailed) continue;
    key.WriteRawW(nameW, type, bytes.RawData(), uint32_t(bytes.Length()));
  }
}

// Opens the key only for its side effect: without kRegOpenExisting, a missing key is created.
void CreateEntryKey(const RegistryEntryLine& entry, uint32_t view) {
  if (entry.keyPath.IsEmpty()) return;
  if (IsAllUsersEntryPath(entry.keyPath)) {
    AllUsersCreateKeyW(FromUtf8(AllUsersEntrySubpath(entry.keyPath)), view);
    return;
  }
  RegistryKey key;
  key.OpenPathW(FromUtf8(entry.keyPath), 0, kRegAccessReadWrite | view);
}

void WriteEntryValue(const RegistryEntryLine& entry, uint32_t view, ActionLog& actionLog) {
  if (entry.skip) return;
  // Built once, so %Variables% have the same expansion in every user's hive.
  const String bytes = RegistryEntryBytes(entry.type, entry.data, &ExpandedPathVariablesW);
  const String nameW = FromUtf8(entry.valueName);
  if (IsAllUsersEntryPath(entry.keyPath)) {
    WriteForEveryUser(FromUtf8(AllUsersEntrySubpath(entry.keyPath)), nameW, entry.type, bytes, view);
    return;
  }
  RegistryKey key;
  if (key.OpenPathW(FromUtf8(entry.keyPath), 0, kRegAccessReadWrite | view) == kRegOpenFailed) {
    actionLog.AddFailureText(KeyCreationFailedText(entry.keyPath));
    return;
  }
  if (!key.WriteRawW(nameW, entry.type, bytes.RawData(), uint32_t(bytes.Length()))) {
    actionLog.AddFailureText(ValueWriteFailedText(entry.valueName, LastErrorText()));
  }
}

}  // namespace

void WriteRegistryEntries(const Settings& settings, ActionLog& actionLog) {
  const uint32_t view = ProductRegistryView(settings);
  const Array lines = RegistryEntryLines(settings.Registry2);
  for (const String& line : lines) {
    const RegistryEntryLine entry = ParseRegistryEntryLine(line);
    switch (entry.kind) {
      case RegistryEntryLine::kKey:
        CreateEntryKey(entry, view);
        break;
      case RegistryEntryLine::kValue:
        WriteEntryValue(entry, view, actionLog);
        break;
      case RegistryEntryLine::kIllegal:
        actionLog.AddFailureText(IllegalEntryText(line));
        break;
    }
  }
}

void WriteRegistryEntriesAndAssociations(const Settings& settings, InstallState& state) {
  // Both conditions are needed: an installation that is not removable writes these entries
  // whatever the option says. The associations are handled in either case.
  const bool leaveRegistry = state.removableInstallation &&
                             (settings.ProductOptions & ProductOption::kNoRegistryWhenRemovable) != 0;
  if (!leaveRegistry) {
    CreateProductKey(settings, state.record);
    WriteRegistryEntries(settings, state.record);
  }
  InstallAssociations(settings, state);
}

}  // namespace tv
