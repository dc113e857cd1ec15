// The last stretch of an installation that leaves the product registered for
// its uninstaller: the files kept for it, firewall exceptions, the system
// PATH, the uninstaller's copy and the product's entry under the Windows
// Uninstall key. Each step reports into the installation log or the failure
// summary and never stops the installation; the one stop is the corruption
// report for a malformed firewall line. Windows only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/EngineState.h"
#include "install/InstallState.h"
#include "lib/text/String.h"
#include "payload/Settings.h"

namespace tv {

// The uninstaller's path: the uninstall data folder joined with its file name.
String UninstallerPath(const Settings& script, const InstallState& state);

// The background picture, the product icon ("product.ico", named by
// DisplayIcon), the readme and the licence texts as files for the uninstaller
// (script option bits 15, 46 and 47), each entered in the removal list. Progress 97 to 98 around it is the sequence's.
void KeepFilesForUninstaller(const Settings& script, InstallState& state);

// The script's firewall exceptions (skipped on a removable installation
// without uninstall support, and when there are none).
void AddFirewallExceptions(const Settings& script, InstallState& state);

// The installation folder added to the system PATH (script option bit 12).
void AddFolderToSystemPath(const Settings& script, const InstallState& state);

// Writes the uninstaller (script option bit 2): the running program's file,
// or the engine image without the payload (product options 0x20) with the
// script's uninstaller icon. A copy that waits for the restart sets script
// option bit 14 (restart needed).
void WriteUninstaller(EngineState& engine, InstallState& state);

// The Uninstall key with every value, the extra registration values, the
// previous location value and the check that the registration was saved
// (script option bit 2 for the key). requiredSpace: bytes, for EstimatedSize.
// True when the registration was saved (or not asked for).
bool WriteRegistration(const Settings& script, InstallState& state, int64_t requiredSpace);

// The disk space of this installation (for EstimatedSize): the archive's
// record sizes rounded up to the installation drive's clusters, plus the
// engine image and the script's extra space.
int64_t InstallationSpace(const EngineState& engine, const InstallState& state,
                          const std::vector<int32_t>& recordSizes);

}  // namespace tv
