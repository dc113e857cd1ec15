// The calls of the installation sequence into the actions that other parts of
// the engine own: the end of the installation log, the uninstall data file,
// file installation, and the deferred operations. One place, so the sequence
// itself reads as its phases.
//
// Windows only.
#pragma once

#include <string>

#include "install/InstallState.h"

namespace tv {

// Path variables from here on read this installation's folders and names,
// and every record's destination is expanded with them.
void InstallSequencePathVariables();

// Step 12: the running applications that the script lists are closed.
void CloseListedApplications();

// Step 19: the Pre-Installation Batch, then the Upgrade and Reinstall Batches
// as the install type and the earlier installation ask for them.
void RunBatchesBeforeFiles(const InstallState& state);

// The installation phase begins: the in-memory log opens, and what the end of
// the run (or a crash) needs to write Install.LOG is handed over.
void BeginInstallationPhase(const InstallState& state);
// The folders are known: the log's place follows them.
void NoteInstallationFolders(const InstallState& state);

// Writes Install.LOG with the failure summary and tells the user how it went.
void FinishInstallationLog(const InstallState& state);

// Writes Uninstall.DAT into the uninstall data folder; a failure goes to the
// failure summary.
void WriteUninstallDataFile(const InstallState& state);

// The conditional deletions of the installation, before the files.
void RunInstallationDeletions(const InstallState& state);
// The restart-time operations that concern files this run has just written.
void CleanPendingRenamesOfThisRun();

// Full access on a folder of the installation when the script asks for it
// (script option bit 50).
void GrantRightsOnFolder(const std::string& folder);
// "reboot.dat" in the installation folder until the next restart, when the
// script asks for it.
void WriteRebootMarker(const InstallState& state);

}  // namespace tv
