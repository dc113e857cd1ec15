// The shortcut at the root of a removable installation's drive. Windows only.
#pragma once

#include "install/InstallState.h"

namespace tv {

// Only on a removable installation with a root shortcut target; a crash
// inside is reported as "Crash while installing root shortcut.".
void CreateRootShortcut(const InstallState& state);

}  // namespace tv
