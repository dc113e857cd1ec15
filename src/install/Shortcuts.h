// The shortcuts of an installation: desktop, desktop folder, start menu,
// start-up and other folders, the root shortcut of a removable installation
// and the taskbar pin, each recorded for the uninstaller. Windows only.
#pragma once

#include "install/InstallState.h"

namespace tv {

void CreateShortcuts(InstallState& state);

}  // namespace tv
