// The all-users pseudo root \HKAU\: an operation applied under HKEY_USERS to
// the hive of every user whose profile is loaded.
#pragma once

#include <cstdint>

#include "lib/registry/RegistryValue.h"
#include "lib/text/Array.h"
#include "lib/text/String.h"

namespace tv {

// Drops the subkeys of HKEY_USERS that are no user's hive: ".DEFAULT"
// (without regard to case) and every name ending in "_Classes". UTF-16.
// Portable.
void FilterUserHiveNamesW(Array& namesW);

// The users' security identifiers (UTF-16): the subkeys of the ProfileList
// key, or, when that cannot be read or is empty, the filtered subkeys of
// HKEY_USERS. False when neither gave a list. Windows only, as below.
bool ListUserHivesW(Array& out);
// The 8-bit form (ANSI code page, "?" for other characters).
bool ListUserHives(Array& out);
// The HKEY_USERS half on its own.
bool ListUsersKeyHivesW(Array& out);

// pathW is the path after \HKAU\ (UTF-16); view: kRegView32 / kRegView64 or 0.
// Hives that cannot be opened (profiles not loaded) are skipped.
// False when a creation failed.
bool AllUsersCreateKeyW(const String& pathW, uint32_t view = 0);
// False only when a deletion failed (absent keys do not count). An empty
// path is refused: it would empty every user's hive.
bool AllUsersDeleteKeyW(const String& pathW, uint32_t view = 0);
// Absent keys and values do not count as failures; with deleteKeyIfEmpty the
// key goes too when it became empty.
bool AllUsersDeleteValueW(const String& pathW, const String& nameW, bool deleteKeyIfEmpty, uint32_t view = 0);
// Writes the value (RegistryKey::WriteValueW options) in every hive; false
// when one write failed.
bool AllUsersWriteValueW(const String& pathW, const String& nameW, const RegistryValue& value, uint32_t options = 0,
                         uint32_t view = 0);

}  // namespace tv
