// The system PATH (HKEY_LOCAL_MACHINE's Session Manager environment): the
// installation folder added at installation and removed by the uninstaller.
// Windows only.
#pragma once

#include "install/SystemPathEdit.h"
#include "lib/text/String.h"

namespace tv {

// Adds or removes folder (8-bit path form) in the system PATH; nothing happens
// when the key cannot be opened or the value is empty. A change is written
// back as an expandable text and announced to the running programs. True when
// the value was changed.
bool EditSystemPath(const String& folder, PathEdit edit);

}  // namespace tv
