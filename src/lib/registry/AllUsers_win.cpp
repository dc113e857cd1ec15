/*
 * Runs one registry operation against the hive of each listed user under HKEY_USERS. The public
 * operations take the identifiers from ListUserHivesW and loop over them with a cursor that lives
 * for one round, so its keys close before the next user. Hives are opened but never created, which
 * keeps an unloaded profile from gaining a stray key. A failure in one hive only clears the
 * result; the remaining hives are still handled.
 */
#include <windows.h>

#include "lib/registry/AllUsers.h"
#include "lib/registry/KeyTree.h"
#include "lib/registry/RegistryKey.h"
#include "lib/registry/RegistryNames.h"

namespace tv {
namespace {

// Joins with exactly one backslash: "S-1-5-21-7" and "\Software\X" give "S-1-5-21-7\Software\X".
// An empty path gives the identifier alone.
String HivePath(const String& sidW, const String& pathW) {
  String path = sidW;
  String rest = pathW;
  while (rest.AtW(0) == '\\') rest.DeleteFirstW(1);
  if (rest.Chars() > 0) {
    path.AppendW(TV_W('\\'));
    path.AppendW(rest.w_str(), rest.Chars());
  }
  return path;
}

// Opens the hive of a user (read access, never created); false when the
// profile is not loaded.
bool OpenHive(RegistryKey& key, const String& sidW, uint32_t view) {
  return key.OpenW(HKEY_USERS, sidW, kRegOpenExisting, kRegAccessRead | (view & kRegViewMask)) != kRegOpenFailed;
}

}  // namespace

bool ListUsersKeyHivesW(Array& out) {
  RegistryKey users;
  out.Clear();
  if (users.OpenW(HKEY_USERS, String(), kRegOpenExisting, kRegAccessRead) == kRegOpenFailed) return false;
  if (!users.ListSubkeysW(out)) return false;
  FilterUserHiveNamesW(out);
  return true;
}

bool ListUserHivesW(Array& out) {
  out.Clear();
  RegistryKey profiles;
  if (profiles.OpenW(HKEY_LOCAL_MACHINE, String::Wide(regnames::kProfileList), kRegOpenExisting, kRegAccessRead) !=
          kRegOpenFailed &&
      profiles.ListSubkeysW(out) && out.Count() > 0) {
    return true;
  }
  // Clears the list again, so names from a broken-off ProfileList read do not mix with these.
  return ListUsersKeyHivesW(out);
}

bool ListUserHives(Array& out) {
  Array wide;
  bool listed = ListUserHivesW(wide);
  out.Clear();
  for (const String& name : wide) out.Append(FromUtf16(name, kCodePageAnsi));
  return listed;
}

bool AllUsersCreateKeyW(const String& pathW, uint32_t view) {
  Array hives;
  ListUserHivesW(hives);
  bool ok = true;
  for (const String& sid : hives) {
    RegistryKey hive;
    if (!OpenHive(hive, sid, view)) continue;
    // The hive is the current key by now, so pathW is relative to it; without kRegOpenExisting
    // missing keys are created.
    if (hive.OpenW(pathW, 0, kRegAccessReadWrite | (view & kRegViewMask)) == kRegOpenFailed) ok = false;
  }
  return ok;
}

bool AllUsersDeleteKeyW(const String& pathW, uint32_t view) {
  String rest = pathW;
  // The trimmed copy serves this test only: a path of just backslashes and blanks counts as empty
  // too.
  rest.TrimW(TV_W("\\ "));
  if (rest.Chars() == 0) {
    // An empty path names the users' hives themselves: never emptied.
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  Array hives;
  ListUserHivesW(hives);
  bool ok = true;
  for (const String& sid : hives) {
    RegistryKey hive;
    if (!OpenHive(hive, sid, view)) continue;
    if (DeleteKeyUnder(HKEY_USERS, HivePath(sid, pathW), 0, view) == kRegDeleteFailed) ok = false;
  }
  return ok;
}

bool AllUsersDeleteValueW(const String& pathW, const String& nameW, bool deleteKeyIfEmpty, uint32_t view) {
  Array hives;
  ListUserHivesW(hives);
  bool ok = true;
  for (const String& sid : hives) {
    RegistryKey key;
    String path = HivePath(sid, pathW);
    if (key.OpenW(HKEY_USERS, path, kRegOpenExisting, kRegAccessReadWrite | (view & kRegViewMask)) == kRegOpenFailed) {
      continue;  // no such key (or no loaded hive): nothing to delete
    }
    if (key.DeleteValueW(nameW) == kRegDeleteFailed) ok = false;
    if (deleteKeyIfEmpty && key.IsEmpty()) {
      key.CloseAll();
      // DeleteKeyUnder checks emptiness again, so a key filled in the meantime stays, and
      // kRegNotEmpty is no failure.
      if (DeleteKeyUnder(HKEY_USERS, path, kRegOnlyIfEmpty, view) == kRegDeleteFailed) ok = false;
    }
  }
  return ok;
}

bool AllUsersWriteValueW(const String& pathW, const String& nameW, const RegistryValue& value, uint32_t options,
                         uint32_t view) {
  Array hives;
  ListUserHivesW(hives);
  bool ok = true;
  for (const String& sid : hives) {
    RegistryKey key;
    if (!OpenHive(key, sid, view)) continue;
    if (key.OpenW(pathW, 0, kRegAccessWrite | (view & kRegViewMask)) == kRegOpenFailed ||
        !key.WriteValueW(nameW, value, options)) {
      ok = false;
    }
  }
  return ok;
}

}  // namespace tv
