// The shortcuts of an installation: desktop, desktop folder, start menu,
// start-up and other folders, the root shortcut of a removable installation
// and the taskbar pin, each recorded for the uninstaller. Windows only.
#pragma once

#include "install/InstallState.h"
#include "lib/text/String.h"

namespace tv {

// The script's shortcuts, the file rules' (CurrentFileLists()), the
// uninstaller's and the installation log's, then the root shortcut and the
// taskbar pin. Failures go to the failure summary; nothing stops the run.
void CreateShortcuts(InstallState& state);

// The progress page's lines that this step writes: the current file (a
// link's path) and a status text of its own ("Pin to taskbar"). The page
// sets them once it exists; until then nothing is shown.
struct ShortcutDisplay {
  void (*showCurrentFile)(const String& pathW) = nullptr;
  void (*showStatusText)(const String& textW) = nullptr;
};
ShortcutDisplay& ShortcutDisplayHooks();

}  // namespace tv
