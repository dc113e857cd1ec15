// The registry side of the uninstallation: [Registry] and [Registry2]
// records, the product key in every hive.
#include <windows.h>

#include "lib/registry/AllUsers.h"
#include "lib/registry/RegistryKey.h"
#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"
#include "payload/RegistryEntryLine.h"
#include "uninstall/UninstallStepsRun.h"

namespace tv {

namespace {

constexpr int kProductKeyParentLevels = 20;
// Below a user's hive the product key's parents stop before the path gets
// shorter than this ("Software\X" at the least).
constexpr int32_t kShortestUserParent = 10;

// The key, under HKEY_USERS\sid for every user whose hive is loaded, when it
// is empty (no subkeys, no values).
void DeleteEmptyKeyForEveryUser(const String& subkeyW, uint32_t view) {
  Array sids;
  if (!ListUserHivesW(sids)) return;
  for (int32_t i = 0; i < sids.Count(); ++i) {
    RegistryKey users;
    if (users.OpenW(HKEY_USERS, sids[i], kRegOpenExisting, kRegAccessFull | view) == kRegOpenFailed) continue;
    users.DeleteKeyW(subkeyW, kRegOnlyIfEmpty);
  }
}

// Key parents, nearest first, while each is empty and goes.
void DeleteEmptyParents(HKEY root, const String& keyPath8, int32_t minLength, uint32_t view) {
  const Array parents = ProductKeyParents(keyPath8, kProductKeyParentLevels, minLength);
  for (int32_t i = 0; i < parents.Count(); ++i) {
    RegistryKey key;
    if (key.Open(root, String(), kRegOpenExisting, kRegAccessFull | view) == kRegOpenFailed) return;
    if (key.DeleteKey(parents[i], kRegOnlyIfEmpty) != kRegDeleted) return;
  }
}

}  // namespace

void RemoveRegistryRecords(UninstallContext& context) {
  for (int32_t i = 0; i < context.read.registry.Count(); ++i) {
    String keyPath, valueName;
    if (!SplitRegistryRecord(context.read.registry[i], keyPath, valueName)) continue;
    DeleteRegistryValuePathW(Utf16FromAnsi(keyPath), Utf16FromAnsi(valueName), context.view);
  }
}

void RemoveProductKey(UninstallContext& context, RegistryKey& registration) {
  const String key = ProductKeyPath(context.registration.productRegistry);
  if (!key.IsEmpty()) {
    {
      RegistryKey machine;
      if (machine.Open(HKEY_LOCAL_MACHINE, String(), kRegOpenExisting, kRegAccessFull | context.view) !=
              kRegOpenFailed &&
          machine.DeleteKey(key) == kRegDeleted) {
        DeleteEmptyParents(HKEY_LOCAL_MACHINE, key, 0, context.view);
      }
    }
    String allUsers = Utf16FromAnsi("\\HKAU\\");
    allUsers += Utf16FromAnsi(key);
    DeleteRegistryPathW(allUsers, 0, context.view);
    const Array parents = ProductKeyParents(key, kProductKeyParentLevels, kShortestUserParent);
    for (int32_t i = 0; i < parents.Count(); ++i) DeleteEmptyKeyForEveryUser(Utf16FromAnsi(parents[i]), context.view);
  }
  registration.DeleteValue(uninstallkey::kProductRegistry);
}

void RemoveRegistry2Records(UninstallContext& context) {
  const Array lines = RegistryEntryLines(context.read.registry2);
  for (int32_t i = 0; i < lines.Count(); ++i) {
    const Registry2Removal removal = ParseRegistry2Line(lines[i]);
    if (removal.kind == Registry2Removal::kNothing) continue;
    if (removal.kind == Registry2Removal::kEmptyKey && !Registry2KeyIsRemovable(removal.keyPath)) continue;
    // An all-users line was written below every user's hive without its
    // pseudo root, exactly as the installation takes it off.
    const String keyW = Utf16FromUtf8(removal.allUsers ? AllUsersEntrySubpath(removal.keyPath) : removal.keyPath);
    if (removal.kind == Registry2Removal::kEmptyKey) {
      if (removal.allUsers) {
        DeleteEmptyKeyForEveryUser(keyW, context.view);
      } else {
        DeleteRegistryPathW(keyW, kRegOnlyIfEmpty, context.view);
      }
    } else {
      const String nameW = Utf16FromUtf8(removal.valueName);
      if (removal.allUsers) {
        AllUsersDeleteValueW(keyW, nameW, false, context.view);
      } else {
        DeleteRegistryValuePathW(keyW, nameW, context.view);
      }
    }
  }
}

}  // namespace tv
