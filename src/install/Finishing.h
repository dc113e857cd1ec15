// The end of an installation after the uninstall data: the post-installation
// and exit batches, the refresh of the Programs folder, the restart, the
// run-after program and the actions ticked on the summary page. Windows only.
#pragma once

#include <cstdint>

#include "engine/EngineState.h"
#include "install/InstallState.h"
#include "lib/text/String.h"

namespace tv {

// The reason given to the system for the restart at the end of an
// installation: planned, application installation.
inline constexpr uint32_t kInstallationRestartReason = 0x80040002;

// The script's Post-Installation Batch and the command line's /b2 commands.
void RunPostInstallationBatch(const EngineState& engine, InstallState& state);
// The script's Installation-Exit Batch and the command line's /b3 commands.
void RunInstallationExitBatch(const EngineState& engine, InstallState& state);

// The Programs folder of the shortcut mode (all users or the current user)
// is shown again by the shell.
void RefreshProgramsFolder(const Settings& script);

// The choices of the summary page's check boxes (none outside the wizard).
struct FinishChoices {
  bool launchProgram1 = false;
  bool launchProgram2 = false;
  bool showReadme = false;
  bool launchProgram3 = false;
  String readmePath;  // the readme shown in Notepad (8-bit path form)
};

// Step 15: restarts Windows when the restart was accepted; otherwise the
// installation folder becomes the current folder, the run-after program is
// started (only when the failure summary is empty) and the chosen actions
// run; their failures are appended to the Install.LOG file. The caller then
// ends the process.
void EndInstallation(const EngineState& engine, const InstallState& state, bool restart,
                     const FinishChoices& choices = FinishChoices());

}  // namespace tv
