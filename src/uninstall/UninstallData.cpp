/*
 * Fills and reads UninstallData, the record of what an uninstallation has to undo. During
 * installation the Add and Record functions append entries, many of them packed into one text
 * line, and TakeScriptRecords copies in what the script itself supplies. ParseMsiRecord takes
 * apart the lines AddMsiRecord builds, so the two must change together.
 */
#include "uninstall/UninstallData.h"

#include <utility>

#include "lib/file/PathEncoding.h"

namespace tv {

namespace {

// Characters of an 8-bit path. Long paths need no conversion to know they
// are long: every UTF-16 character of a marked path takes at most three
// UTF-8 bytes (a surrogate pair, two characters, takes four).
bool IsDriveRootOrShorter(const String& path) {
  // One byte for the mark plus three for each of kShortestRecordedPath - 1 characters is the
  // longest a too-short path can be; anything longer passes without conversion.
  if (path.Length() > 3 * (kShortestRecordedPath - 1) + 1) return false;
  return WidePath(path).Chars() < kShortestRecordedPath;
}

}  // namespace

// Returns true only when a line was added. Paths that are too short are refused for every kind,
// and a folder is refused when it is already recorded; files and registry values are not checked
// for duplicates.
bool RecordUninstallItem(UninstallData& data, const String& path, UninstallItemKind kind) {
  if (IsDriveRootOrShorter(path)) return false;
  switch (kind) {
    case UninstallItemKind::kFile:
      data.items.Append(path);
      return true;
    case UninstallItemKind::kFolder: {
      // The lower-case UTF-16 form is the key, so "C:\App" and "c:\app" count as one folder, while
      // the line keeps the spelling it was first given.
      String key = WidePath(path);
      key.ToLowerW();
      if (data.recordedFolders.Contains(key)) return false;
      data.recordedFolders.Insert(key, 1);
      String line;
      line.Append(kFolderItemPrefix);
      line.Append(path);
      data.items.Append(std::move(line));
      return true;
    }
    case UninstallItemKind::kRegistryValue: {
      String line;
      line.Append(kRegistryItemPrefix);
      line.Append(path);
      data.items.Append(std::move(line));
      return true;
    }
  }
  return false;
}

const String& UninstallMessage(const UninstallData& data, int number) {
  // Static, so that a reference can be returned for an unknown number. Other results refer into
  // data and last only while it is left unchanged.
  static const String empty;
  if (number == kWizardTextMessage) return data.wizardText;
  const String* text = data.messages.Find(number);
  return text ? *text : empty;
}

bool SetUninstallMessage(UninstallData& data, int number, String textW) {
  if (number < 1 || number > kHighestMessageNumber) return false;
  if (number == kWizardTextMessage) {
    data.wizardText = std::move(textW);
    return true;
  }
  data.messages.Set(number, std::move(textW));
  return true;
}

void SetUninstallMessages(UninstallData& data, String (*text)(int number), const String& wizardTextW) {
  if (text) {
    for (int number : kUninstallMessageNumbers) SetUninstallMessage(data, number, text(number));
  }
  // Set last and even without a text function, so this argument wins over a wizard text set in the
  // loop.
  data.wizardText = wizardTextW;
}

void TakeScriptRecords(UninstallData& data, const Settings& settings) {
  // Cleared first, so a second call replaces the entries instead of doubling them.
  data.autoClose.Clear();
  for (int32_t i = 0; i < settings.AutoCloseEntries.Count(); ++i) {
    const AutoCloseEntry& entry = settings.AutoCloseEntries[i];
    if (entry.PhaseMask & kAutoCloseKeepForUninstallation) data.autoClose.Append(entry);
  }
  data.registry2 = settings.Registry2;
  data.conditionalDeletions = settings.ConditionalDeletions;
}

// Carries over only the messages, the wizard text and the script's own records. The item lines,
// the folder set and the registry, association, firewall, driver and MSI records start empty.
UninstallData UninstallDataForRewrite(const UninstallData& read) {
  UninstallData kept;
  kept.messages = read.messages;
  kept.wizardText = read.wizardText;
  kept.autoClose = read.autoClose;
  kept.registry2 = read.registry2;
  kept.conditionalDeletions = read.conditionalDeletions;
  return kept;
}

void AddAssociationRecord(UninstallData& data, const String& extension, const String& fileType, const String& verb) {
  FileAssociation& record = data.associations.Append();
  record.Extension = extension;
  record.Class = fileType;
  record.Verb = verb;
}

void AddFirewallRecord(UninstallData& data, const String& scriptLine) { data.firewall.Append(scriptLine); }

void AddDriverRecord(UninstallData& data, const String& finalPath) { data.drivers.Append(finalPath); }

void AddMsiRecord(UninstallData& data, const String& packagePath, int32_t uiLevel) {
  String line;
  line.Append('"');
  line.Append(packagePath);
  line.AppendFormat("\",%d", uiLevel);
  data.msi.Append(std::move(line));
}

// Root R, key K\S and value V give "\R\K\S\V"; an empty value name leaves the line ending in a
// backslash.
void AddRegistryRecord(UninstallData& data, const String& root, const String& keyPath, const String& valueName) {
  String line;
  line.Append('\\');
  line.Append(root);
  line.Append('\\');
  line.Append(keyPath);
  line.Append('\\');
  line.Append(valueName);
  data.registry.Append(std::move(line));
}

void AddAppletRecord(UninstallData& data, const String& valueName) {
  String line(kAppletRegistryKeyText);
  line.Append('\\');
  line.Append(valueName);
  data.registry.Append(std::move(line));
}

// The outputs are written only on success. For "C:\a.msi",2 the closing quote is at 9, the number
// starts at 11 and ends at the length 12, and the path is the 8 characters from 1.
bool ParseMsiRecord(const String& line, String& packagePath, int32_t& uiLevel) {
  if (!line.StartsWith("\"")) return false;
  // Searched from the end, so a quote and comma inside the path do not cut it short.
  const int32_t close = line.Find("\",", kFindBackward);
  if (close < 1) return false;
  int32_t cursor = close + 2;
  if (cursor >= line.Length()) return false;
  const int32_t level = line.ParseInt(&cursor);
  // Rejects text after the number as well as a missing number.
  if (cursor != line.Length() || cursor == close + 2) return false;
  packagePath = line.Substring(1, close - 1);
  uiLevel = level;
  return true;
}

}  // namespace tv
