// After the last file: shared-file reference counts, COM servers, type
// libraries and drivers, with their log lines and what the uninstaller needs
// to undo them. Windows only.
#pragma once

#include "install/InstallState.h"

namespace tv {

// Counts the shared files (progress 93), registers COM servers and type
// libraries, installs the drivers (progress 95).
void RegisterSharedFilesAndComponents(InstallState& state);

}  // namespace tv
