// The shortcut at the root of a removable installation's drive. Windows only.
#pragma once

#include "install/InstallState.h"
#include "install/ShortcutsSteps.h"
#include "payload/Settings.h"

namespace tv {

// Only on a removable installation with a root shortcut target; a crash
// inside is reported as "Crash while installing root shortcut.".
void CreateRootShortcut(const Settings& script, InstallState& state, const ShortcutDisplay& display);

}  // namespace tv
