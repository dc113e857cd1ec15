// The progress page, open from the files to the end of an installation (and
// during an uninstallation); it shows what the status texts and the progress
// value say.
//
// Windows only.
#pragma once

#include <cstdint>

#include "engine/EngineState.h"
#include "lib/text/String.h"

namespace tv {

// layout: the script's page layout (the uninstaller's window takes the
// banner's). The page stands over the engine's background window, takes its
// look from the script's settings and is the engine's wizard dialog (the
// owner of its message boxes) until it is closed.
void OpenProgressPage(EngineState& engine, int32_t layout);
void CloseProgressPage();
void ShowProgressText(const String& textW);  // UTF-16
void ShowProgressPercent(int percent);

}  // namespace tv
