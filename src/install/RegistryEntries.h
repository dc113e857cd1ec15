// The product's registry key, the script's registry entries and the file
// associations with their backups, each recorded for the uninstaller.
// Windows only.
#pragma once

#include <cstdint>

#include "install/InstallState.h"
#include "payload/Settings.h"

namespace tv {

// The three steps in their order; the product key and the entries are left
// out on a removable installation whose product options say so.
void WriteRegistryEntriesAndAssociations(const Settings& settings, InstallState& state);

// The registry view of the product's keys: the 64-bit view for a 64-bit
// product (Bitness 1), else the program's own.
uint32_t ProductRegistryView(const Settings& settings);

// Software\name for the machine and for every user.
void CreateProductKey(const Settings& settings, ActionLog& actionLog);

// Every line of the script's second registry text; failures go to the
// failure summary and the next line follows.
void WriteRegistryEntries(const Settings& settings, ActionLog& actionLog);

// The script's association list, guarded: a crash inside it is reported and
// ends the step, not the installation. Each record processed adds its
// [Associations] record to the uninstall data.
void InstallAssociations(const Settings& settings, InstallState& state);

}  // namespace tv
