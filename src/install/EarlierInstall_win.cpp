/*
 * Reads from the registry what an earlier installation left there. ReadEarlierInstallation asks
 * the product's Uninstall key first and turns to the previous location value only when that gives
 * no folder; the disk then decides whether the folder is present. Keys are opened only if they
 * exist, so looking creates none.
 */
#include "install/EarlierInstall.h"

#include "lib/file/Directories.h"
#include "lib/registry/RegistryKey.h"
#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"

namespace tv {

namespace {

String UninstallSubkey(const String& keyName) {
  String subkey(kUninstallKeyPath);
  subkey.Append('\\');
  subkey.Append(keyName);
  return subkey;
}

bool OpenProductKey(RegistryKey& key, const String& keyName) {
  // An empty name would make the path end at the Uninstall key itself, which belongs to no single
  // product.
  if (keyName.IsEmpty()) return false;
  return key.Open(HKEY_LOCAL_MACHINE, UninstallSubkey(keyName), kRegOpenExisting, kRegAccessRead) != kRegOpenFailed;
}

// A folder value read in UTF-16 and kept as an 8-bit path: a letter the ANSI
// code page lacks would otherwise come back as "?", naming another folder.
String FolderValue(RegistryKey& key, const String& valueName) {
  return EightBitPathOf(key.ReadTextW(Utf16FromAnsi(valueName)), AnsiCodePage());
}

String ReadPreviousLocation(const String& valuePath, bool deleteAfter) {
  String keyPath, valueName;
  if (!SplitValuePath(valuePath, keyPath, valueName)) return String();
  RegistryKey key;
  // Deleting a value needs more than read access, so the wider rights are requested only for that
  // case.
  const uint32_t access = deleteAfter ? kRegAccessFull : kRegAccessRead;
  if (key.OpenPath(keyPath, kRegOpenExisting, access) == kRegOpenFailed) return String();
  String folder = FolderValue(key, valueName);
  // The folder has been read by now; after this line the registry no longer holds it.
  if (deleteAfter) key.DeleteValue(valueName);
  return folder;
}

}  // namespace

EarlierInstallation ReadEarlierInstallation(const String& keyName, const String& previousLocationValue,
                                            bool deletePreviousValue) {
  EarlierInstallation earlier;
  RegistryKey key;
  if (OpenProductKey(key, keyName)) {
    earlier.folder = FolderValue(key, uninstallvalue::kInstallLocation);
    earlier.version = key.ReadText(uninstallvalue::kDisplayVersion);
    earlier.sharedFiles = key.ReadText(uninstallvalue::kSharedFiles);
    earlier.startMenuFolder = key.ReadTextW(String::Wide(L"ProductStartMenu"));
  }
  if (earlier.folder.IsEmpty() && !previousLocationValue.IsEmpty()) {
    earlier.folder = ReadPreviousLocation(previousLocationValue, deletePreviousValue);
  }
  // The other fields stay filled when the folder is gone, so a version alone does not prove that
  // the product is still there.
  earlier.present = !earlier.folder.IsEmpty() && DirectoryExists(earlier.folder.c_str());
  return earlier;
}

String ReadUninstallValue(const String& keyName, const char* valueName) {
  RegistryKey key;
  // A missing key and an empty value look the same to the caller.
  if (!OpenProductKey(key, keyName)) return String();
  return key.ReadText(valueName);
}

}  // namespace tv
