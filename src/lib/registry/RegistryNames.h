// Registry key paths and value names that the registry layer itself uses.
#pragma once

#include "lib/text/Chars.h"

namespace tv::regnames {

// Under HKEY_LOCAL_MACHINE: one subkey per user profile, named by the
// user's security identifier.
inline constexpr const WChar* kProfileList = TV_W("SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList");
// Subkeys of HKEY_USERS that are not users' hives.
inline constexpr const WChar* kDefaultHive = TV_W(".DEFAULT");
inline constexpr const WChar* kClassesHiveSuffix = TV_W("_Classes");

}  // namespace tv::regnames
