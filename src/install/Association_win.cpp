// The file associations: the extension's key, the class with its icon and
// verb, each earlier default value kept in the backup value for the
// uninstaller, and one [Associations] record per record processed.
#include <windows.h>

#include <shlobj.h>

#include "batch/PathVariablesSystem.h"
#include "install/Association.h"
#include "install/RegistryEntries.h"
#include "lib/file/Directories.h"
#include "lib/file/PathEncoding.h"
#include "lib/registry/RegistryKey.h"
#include "lib/system/CrashGuard.h"
#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallSteps.h"

namespace tv {

namespace {

// Key names go through the registry layer's 8-bit calls, as the uninstaller
// opens them from its records; the texts written are the script's own, in
// code page 1252.

struct AssociationRun {
  InstallState& state;
  uint32_t access;
  String backupNameW;
};

// Sets the key's default value to the text, keeping a different earlier one
// in the backup value: true when the new text was written.
bool BackUpAndSet(RegistryKey& key, const String& textW, const AssociationRun& run) {
  const String oldW = key.ReadTextW(String());
  if (KeepsBackup(oldW, textW)) key.WriteTextW(run.backupNameW, oldW);
  return key.WriteTextW(String(), textW);
}

String IconPathW(const String& icon, const InstallState& state) {
  const String expandedW = ExpandedPathVariablesW(Utf16FromCp1252(icon));
  String absolute;
  if (!MakeAbsolutePath(EightBitPathOf(expandedW).c_str(), state.installFolder.c_str(), absolute)) return expandedW;
  return WidePath(absolute);
}

// Writes the class key: its label, icon and verb. True when the command was
// written.
bool WriteClass(const FileAssociation& a, const String& cls, bool borrows, const AssociationRun& run,
                String& commandW) {
  RegistryKey key;
  if (key.Open(HKEY_CLASSES_ROOT, cls, 0, run.access) == kRegOpenFailed) return false;
  if (!borrows && !a.Label.IsEmpty()) BackUpAndSet(key, Utf16FromCp1252(a.Label), run);
  if (!a.Icon.IsEmpty() && key.Open("DefaultIcon", 0, run.access) != kRegOpenFailed) {
    BackUpAndSet(key, IconPathW(a.Icon, run.state), run);
    key.Close();
  }
  // Without a verb there is no command to install: shell\command would
  // belong to no verb, and the uninstaller could never take it away.
  if (a.Verb.IsEmpty() || key.Open("shell", 0, run.access) == kRegOpenFailed) return false;
  if (a.Mode == kAssociationDefaultVerb) BackUpAndSet(key, Utf16FromCp1252(a.Verb), run);
  if (key.Open(a.Verb, 0, run.access) == kRegOpenFailed) return false;
  // A verb the system or another product already labelled gets its label
  // back from the backup at uninstallation.
  BackUpAndSet(key, Utf16FromCp1252(a.VerbLabel), run);
  if (key.Open("command", 0, run.access) == kRegOpenFailed) return false;
  commandW = ExpandedPathVariablesW(Utf16FromCp1252(a.Command));
  return BackUpAndSet(key, commandW, run);
}

void InstallAssociation(const FileAssociation& a, const AssociationRun& run) {
  const String extension = DottedExtension(a.Extension);
  String cls = a.Class;
  // A list-only record never reads the extension's class; its "!" marker
  // still only marks the class it names.
  if (a.Mode == kAssociationOpenWithOnly && cls.At(0) == kBorrowElseMarker) cls.DeleteFirst(1);
  bool borrows = AssociationBorrowsClass(cls);
  int count = 0;

  RegistryKey key;
  const uint32_t options = cls.IsEmpty() ? uint32_t(kRegOpenExisting) : 0u;
  if (key.Open(HKEY_CLASSES_ROOT, extension, options, run.access) == kRegOpenFailed) {
    if (borrows) {
      run.state.record.AddFailureText(AssociationKeyInaccessibleText(extension));
      return;
    }
  } else {
    bool takeOver = a.Mode != kAssociationOpenWithOnly;
    if (takeOver && borrows) {
      const String currentW = key.ReadTextW(String());
      if (!currentW.IsEmpty()) {
        cls = FromUtf16(currentW, kCodePageAnsi);
        takeOver = false;
      } else if (!cls.IsEmpty()) {
        cls.DeleteFirst(1);
        borrows = false;
      } else {
        run.state.record.AddFailureText(AssociationNoLabelText(extension));
        return;
      }
    }
    if (takeOver) {
      BackUpAndSet(key, ToUtf16(cls, kCodePageAnsi), run);
      count = 1;
    }
    if (ListsClassUnderOpenWith(a.Mode, a.Verb, cls) && key.Open(kOpenWithProgids, 0, run.access) != kRegOpenFailed) {
      key.WriteText(cls, String());
      key.Close();
    }
    key.CloseAll();
  }

  // An empty class here names no key: HKEY_CLASSES_ROOT itself is never
  // written.
  String commandW;
  const bool associated = !cls.IsEmpty() && WriteClass(a, cls, borrows, run, commandW);
  if (associated) ++count;

  AddAssociationRecord(run.state.uninstall, extension, cls, a.Verb);
  if (!associated) run.state.record.AddFailureText(AssociationFailedText(extension));
  if (count == 2) {
    run.state.record.LogText("Associated ", extension, " with ", FromUtf16(commandW, kCodePageWindows1252), "\r\n");
  }
}

String CurrentLanguageName(const Settings& settings) {
  const Array& names = settings.Languages.Names;
  if (settings.CurrentLanguage < 0 || settings.CurrentLanguage >= names.Count()) return String();
  return names[settings.CurrentLanguage];
}

}  // namespace

void InstallAssociations(const Settings& settings, InstallState& state) {
  if (settings.FileAssociations.IsEmpty()) return;
  AssociationRun run{state, kRegAccessReadWrite | ProductRegistryView(settings),
                     ToUtf16(AssociationBackupValueName(settings.ProductName), kCodePageAnsi)};
  const String languageW = CurrentLanguageName(settings);
  const bool finished = CallGuarded([&] {
    for (int32_t i = 0; i < settings.FileAssociations.Count(); ++i) {
      const FileAssociation& a = settings.FileAssociations[i];
      if (AssociationApplies(a, languageW)) InstallAssociation(a, run);
    }
  });
  // The shell hears of what changed, also when a crash cut the list short.
  const bool notified = CallGuarded([] { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr); });
  if (!finished || !notified) state.record.AddFailureText(kAssociationsCrashedText);
}

}  // namespace tv
