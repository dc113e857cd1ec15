// The product's registry key, the script's registry entries and the file
// associations with their backups, each recorded for the uninstaller.
// Windows only.
#pragma once

#include "install/InstallState.h"

namespace tv {

void WriteRegistryEntriesAndAssociations(InstallState& state);

}  // namespace tv
