// The six registry roots by long name, short name and pseudo-path prefix,
// and the parsing of textual key paths. Portable.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

struct RegistryRoot {
  uint32_t handleValue;   // the predefined key handle's value
  const char* longName;   // "HKEY_LOCAL_MACHINE"
  const char* shortName;  // "HKLM"
  const char* prefix;     // "\HKLM\"
  const WChar* longNameW;
  const WChar* shortNameW;
  const WChar* prefixW;
};

inline constexpr int kRegistryRootCount = 6;
// In the order they are searched: HKLM, HKCU, HKCR, HKU, HKCC, HKDD.
extern const RegistryRoot kRegistryRoots[kRegistryRootCount];

// The all-users pseudo root: a path applied under HKEY_USERS to every
// user's hive.
inline constexpr const char* kAllUsersPrefix = "\\HKAU\\";
inline constexpr const WChar* kAllUsersPrefixW = TV_W("\\HKAU\\");

// The root of a handle value, or null.
const RegistryRoot* FindRegistryRoot(uint32_t handleValue);

// A textual key path taken apart.
struct RegistryPath {
  const RegistryRoot* root = nullptr;  // null: no known root
  bool allUsers = false;               // \HKAU\ (root stays null)
  String subkey;                       // the rest, in the family of the input
};

// Accepted forms, without regard to case: the prefix form "\HKLM\SOFTWARE\X";
// the prefix alone without its last backslash, "\HKLM" (the root itself);
// the short or long name followed by a backslash, with or without a leading
// backslash ("HKLM\SOFTWARE\X", "HKEY_LOCAL_MACHINE\SOFTWARE\X"); and
// "\HKAU\" followed by a path. False when no root is known.
bool ParseRegistryPath(const String& path, RegistryPath& out);   // 8-bit
bool ParseRegistryPathW(const String& path, RegistryPath& out);  // UTF-16

// The full name of a key for messages (UTF-16): the parent's full name (for
// a root: its long name and a backslash; HKEY_DYN_DATA has none), the
// subkey and a trailing backslash. HKEY_LOCAL_MACHINE\SOFTWARE\X\.
String RegistryFullNameW(const String& parentFullNameW, const String& subkeyW);
String RegistryRootFullNameW(const RegistryRoot* root);

}  // namespace tv
