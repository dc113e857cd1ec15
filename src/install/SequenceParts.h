// The calls of the installation sequence into the actions that other parts of
// the engine own: the end of the installation log, the uninstall data file,
// file installation, and the deferred operations. One place, so the sequence
// itself reads as its phases.
//
// Windows only.
#pragma once

#include <string>

#include "engine/EngineState.h"
#include "install/InstallState.h"
#include "uninstall/InstallLogFinish.h"

namespace tv {

// What the path variables read at every expansion: the script's names and
// this installation's folders. The sequence owns it for the whole run.
struct PathVariableSource {
  const Settings* script = nullptr;
  const InstallState* state = nullptr;
};

// Path variables from here on read the source's folders and names, and every
// record's destination is expanded with them.
void InstallSequencePathVariables(const PathVariableSource& source);

// Step 12: the running applications that the script lists are closed.
void CloseListedApplications(EngineState& engine);

// Step 19: the Pre-Installation Batch, then the Upgrade and Reinstall Batches
// as the install type and the earlier installation ask for them.
void RunBatchesBeforeFiles(const EngineState& engine, InstallState& state);

// What the end of the run, or a crash, needs to write Install.LOG and tell
// the user how it went.
struct InstallationEnd {
  FinishFacts facts;
  FinishHooks hooks;
};

// The installation phase begins: the in-memory log opens, the end's hooks are
// set, and the crash handler is told where the run's end is.
void BeginInstallationPhase(Settings& script, InstallState& state, InstallationEnd& end);
// The folders are known: the log's place follows them.
void NoteInstallationFolders(Settings& script, const InstallState& state, FinishFacts& facts);

// Writes Install.LOG with the failure summary and tells the user how it went.
void FinishInstallationLog(Settings& script, InstallState& state, InstallationEnd& end);

// Writes Uninstall.DAT into the uninstall data folder; a failure goes to the
// failure summary.
void WriteUninstallDataFile(const Settings& script, InstallState& state);

// The conditional deletions of the installation, before the files.
void RunInstallationDeletions(Settings& script, InstallState& state);
// The restart-time operations that concern files this run has just written.
void CleanPendingRenamesOfThisRun(InstallState& state);

// Full access on a folder of the installation when the script asks for it
// (script option bit 50).
void GrantRightsOnFolder(const Settings& script, const std::string& folder, ActionLog& actionLog);
// "reboot.dat" in the installation folder until the next restart, when the
// script asks for it.
void WriteRebootMarker(const Settings& script, const InstallState& state);

}  // namespace tv
