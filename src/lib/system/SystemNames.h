// Names of the system that this layer passes around: privileges and shell
// verbs.
#pragma once

#include "lib/text/Chars.h"

namespace tv::names {

inline constexpr const WChar* kShutdownPrivilege = TV_W("SeShutdownPrivilege");
inline constexpr const WChar* kTakeOwnershipPrivilege = TV_W("SeTakeOwnershipPrivilege");
inline constexpr const WChar* kRestorePrivilege = TV_W("SeRestorePrivilege");

inline constexpr const WChar* kVerbOpen = TV_W("open");
inline constexpr const WChar* kVerbRunAs = TV_W("runas");

inline constexpr const char* kRedirectionFailed = "Wow64DisableWow64FsRedirection() failed";

}  // namespace tv::names
