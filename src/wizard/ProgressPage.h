// The progress page, open from the files to the end of an installation (and
// during an uninstallation); it shows what the status texts and the progress
// value say.
//
// Windows only.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

// layout: the script's page layout (the uninstaller's window takes the
// banner's).
void OpenProgressPage(int32_t layout);
void CloseProgressPage();
void ShowProgressText(const String& textW);  // UTF-16
void ShowProgressPercent(int percent);

}  // namespace tv
