// Pinning the product's program to the taskbar (Windows 7 to 8.1). Windows only.
#pragma once

#include "install/InstallState.h"
#include "install/ShortcutsSteps.h"
#include "payload/Settings.h"

namespace tv {

// Only with a pin target, not on a removable installation, and on the
// Windows versions that have the shell's pin verb; a crash inside is
// reported as "Crash while pinning to taskbar.".
void PinToTaskbar(const Settings& script, InstallState& state, const ShortcutDisplay& display);

}  // namespace tv
