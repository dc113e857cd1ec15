// The uninstaller's background window: the appearance the installation stored
// with the product's registration, and its picture from the uninstall data
// folder. Windows only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "engine/EngineState.h"
#include "lib/text/String.h"
#include "wizard/BackgroundWindow.h"

namespace tv {

// Reads the stored settings of the product's registration (the key named by
// the command line's /u:) into `background`, loads "Installer
// Background.BMP" of the uninstall data folder when script option 15 is set
// and, unless script option 29 is set, creates the background window (noted
// as the engine's background window). Returns the window, or null when none
// is wanted.
HWND CreateUninstallerBackgroundWindow(EngineState& engine, Background& background, uint64_t scriptOptions,
                                       const String& dataFolder);

}  // namespace tv
