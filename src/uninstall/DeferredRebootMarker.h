// "reboot.dat": an empty file in the installation folder that exists exactly
// until Windows restarts, for products that must know a restart is pending.
#pragma once

#include "lib/text/String.h"

namespace tv {

inline constexpr char kRebootMarkerName[] = "reboot.dat";

// Creates the empty marker in the installation folder (8-bit path form) and
// schedules its deletion at the next restart. False when either failed.
// Windows only.
bool CreateRebootMarker(const String& installFolder);

}  // namespace tv
