// The file associations at uninstallation: every default value the
// installation replaced comes back from its backup value, and what the
// product wrote itself (where no backup was kept) goes, so the extension and
// the class disappear when nothing else is left in them.
#include <windows.h>
#include <shlobj.h>

#include "lib/registry/RegistryKey.h"
#include "lib/text/WideText.h"
#include "uninstall/AssociationKeys.h"
#include "uninstall/UninstallStepsRun.h"

namespace tv {

namespace {

constexpr DWORD kShellSettleMs = 600;

// The keys of one record's restore: HKEY_CLASSES_ROOT in the product's view,
// and the backup value's name (UTF-16: the backups hold any text the key
// had, so they are read and written back in UTF-16, never through the ANSI
// code page).
struct AssociationRestore {
  RegistryKey& key;
  const String& backupNameW;
  uint32_t access;

  bool OpenSubkey(const String& name) { return key.Open(name, kRegOpenExisting, access) != kRegOpenFailed; }

  // Sets the current key's default value back from the backup value: true
  // when a backup was there.
  bool RestoreFromBackup() {
    const String backupW = key.ReadTextW(backupNameW);
    if (backupW.IsEmpty()) return false;
    key.WriteTextW(String(), backupW);
    key.DeleteValueW(backupNameW);
    return true;
  }

  // Restores the current key's default value, or deletes it when no backup
  // was kept: the text there is then the product's own (written where the
  // key had none, or over the same text, as when the product was installed
  // again over itself).
  bool RestoreOrDelete() {
    if (RestoreFromBackup()) return true;
    key.DeleteValueW(String());
    return false;
  }
};

// A default value (UTF-16) names the key (an 8-bit name, as the records
// hold them), without regard to case.
bool SameText(const String& textW, const String& name) { return textW.CompareNoCaseW(Utf16FromAnsi(name)) == 0; }

// The key holds its default value and nothing else.
bool HoldsOnlyDefaultValue(RegistryKey& key) {
  DWORD subkeys = 0, values = 0;
  if (RegQueryInfoKeyW(key.Handle(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return subkeys == 0 && values == 1 && key.ValueExistsW(String());
}

// The current key's subkey goes when it is empty.
void DeleteIfEmpty(RegistryKey& key, const String& subkey) {
  const bool empty = key.IsEmpty();
  key.Close();
  if (empty) key.DeleteKey(subkey, kRegOnlyIfEmpty);
}

// The extension's key: its class pointer from the backup, and the class
// taken out of its OpenWithProgids. A record lists its class there for the
// verb "open" and also, when it only lists the class (its mode is not in the
// record), for any verb: the entry goes whatever the verb.
bool RestoreExtension(AssociationRestore& r, const FileAssociation& association) {
  if (!r.OpenSubkey(association.Extension)) return false;
  const bool restored = r.RestoreFromBackup();
  if (r.OpenSubkey(kOpenWithProgids)) {
    r.key.DeleteValue(association.Class);
    DeleteIfEmpty(r.key, kOpenWithProgids);
  }
  r.key.Close();
  return restored;
}

// The class's "shell" key, open: its default verb, and the record's verb.
void RestoreShell(AssociationRestore& r, const String& verb) {
  const bool defaultVerbRestored = r.RestoreFromBackup();
  // A default verb without a backup that names the record's verb is the one
  // a default-verb record set.
  if (!defaultVerbRestored && !verb.IsEmpty() && SameText(r.key.ReadTextW(String()), verb)) {
    r.key.DeleteValueW(String());
  }
  if (verb.IsEmpty() || !r.OpenSubkey(verb)) return;
  bool commandRestored = false;
  if (r.OpenSubkey(kCommandKey)) {
    commandRestored = r.RestoreFromBackup();
    r.key.Close();
  }
  // A verb whose command came back was there before: it keeps its own
  // label when one was kept, and loses the product's otherwise.
  if (commandRestored) r.RestoreOrDelete();
  r.key.Close();
  if (!commandRestored) r.key.DeleteKey(verb);
}

void RestoreAssociation(const FileAssociation& association, const String& backupNameW, uint32_t view) {
  RegistryKey root;
  AssociationRestore r{root, backupNameW, kRegAccessFull | view};
  if (root.Open(HKEY_CLASSES_ROOT, String(), kRegOpenExisting, r.access) == kRegOpenFailed) return;
  const bool extensionRestored = RestoreExtension(r, association);

  const String& fileType = association.Class;
  if (!r.OpenSubkey(fileType)) return;
  const bool labelRestored = r.RestoreFromBackup();
  if (r.OpenSubkey(kDefaultIconKey)) {
    r.RestoreOrDelete();
    DeleteIfEmpty(root, kDefaultIconKey);
  }
  if (r.OpenSubkey(kShellKey)) {
    RestoreShell(r, association.Verb);
    DeleteIfEmpty(root, kShellKey);
  }
  // A label without a backup goes only with the class itself: when the
  // class holds nothing else, it is the product's class. A class that keeps
  // verbs of its own may be one the record borrowed from its extension, and
  // the installation never writes a borrowed class's label.
  if (!labelRestored && HoldsOnlyDefaultValue(root)) root.DeleteValueW(String());

  // Only what nothing else uses goes: the file type when it is empty, the
  // extension when it held nothing but its pointer to that file type.
  const bool typeEmpty = root.IsEmpty();
  root.Close();
  if (!typeEmpty || root.DeleteKey(fileType, kRegOnlyIfEmpty) != kRegDeleted) return;
  if (extensionRestored || !r.OpenSubkey(association.Extension)) return;
  if (SameText(root.ReadTextW(String()), fileType)) root.DeleteValueW(String());
  DeleteIfEmpty(root, association.Extension);
}

}  // namespace

void RestoreAssociations(UninstallContext& context) {
  if (context.read.associations.IsEmpty()) return;
  const String backupNameW = Utf16FromAnsi(AssociationBackupValueName(context.productName));
  for (int32_t i = 0; i < context.read.associations.Count(); ++i) {
    const FileAssociation& association = context.read.associations[i];
    if (association.Extension.IsEmpty() || association.Class.IsEmpty()) continue;
    RestoreAssociation(association, backupNameW, context.view);
  }
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  Sleep(kShellSettleMs);
}

}  // namespace tv
