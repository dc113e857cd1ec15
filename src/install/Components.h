// After the last file: shared-file reference counts, COM servers, type
// libraries and drivers, with their log lines and what the uninstaller needs
// to undo them; and the steps of fonts, MSI packages and control panel
// applets that run right after their file is written. Windows only.
#pragma once

#include <cstdint>

#include "install/FileInstall.h"
#include "install/FileInstallLists.h"
#include "install/InstallState.h"
#include "install/Status.h"
#include "lib/text/String.h"
#include "payload/FileRecord.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"

namespace tv {

// What the steps after the last file read and change.
struct ComponentFacts {
  uint64_t scriptOptions = 0;     // bit 2 (uninstall support) asks for the counts
  bool product64 = false;         // Bitness 1
  String* sharedFiles = nullptr;  // the SharedFiles text, extended here
  UninstallData* uninstall = nullptr;
  ActionLog* actionLog = nullptr;  // the run's log and failure summary (never null)
  StatusLine* status = nullptr;    // the run's progress (null: not shown)
};

// Counts the shared files (progress 93), registers COM servers and type
// libraries, installs the drivers (progress 95).
void RegisterComponents(const FileInstallLists& lists, const ComponentFacts& facts);

// The engine's form: the state's lists and uninstall data, the settings; the
// SharedFiles text is the earlier installation's, extended in the state.
void RegisterSharedFilesAndComponents(const Settings& settings, InstallState& state);

// The file rules' hooks for kinds 4, 11 and 12.
void RegisterFontRecord(const FileRecord& record, const String& target, const FileInstallContext& context);
void InstallPackageRecord(const FileRecord& record, const String& target, const FileInstallContext& context);
void RegisterAppletRecord(const FileRecord& record, const String& target, const FileInstallContext& context);

}  // namespace tv
