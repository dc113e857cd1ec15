// The checks the installation sequence makes before anything is written, as
// pure functions of the version facts and the script's fields.
#pragma once

#include "lib/system/VersionFacts.h"
#include "lib/text/String.h"
#include "payload/Settings.h"

namespace tv {

// The WindowsKindBit of the running system, or -1 for a system that has no
// bit (NT 3.x, Win32s, unknown NT 6.x minors).
int WindowsKindOf(const VersionFacts& v);

// The excluded mask holds the running system's bit.
bool IsExcludedWindows(const VersionFacts& v, uint32_t excludedKinds);

// The running version is below the minimum, comparing major, minor, build,
// platform and service-pack major in that order. An all-zero minimum never is.
bool IsBelowMinimumWindows(const VersionFacts& v, const WindowsVersion& minimum);

// The minimum version as the message shows it: "major.minor", then ".build"
// when a build is given, then " Service Pack n" when one is.
String MinimumWindowsText(const WindowsVersion& minimum);

}  // namespace tv
