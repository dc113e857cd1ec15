// The shortcuts of an installation: desktop, desktop folder, start menu,
// start-up and other folders, the root shortcut of a removable installation
// and the taskbar pin, each recorded for the uninstaller. Windows only.
#pragma once

#include "install/InstallState.h"
#include "install/ShortcutsSteps.h"
#include "lib/text/String.h"

namespace tv {

// The script's shortcuts, the file rules' (the state's lists), the
// uninstaller's and the installation log's, then the root shortcut and the
// taskbar pin, each shown on the display. Failures go to the failure
// summary; nothing stops the run.
void CreateShortcuts(const Settings& script, InstallState& state, const ShortcutDisplay& display);

}  // namespace tv
