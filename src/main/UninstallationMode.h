// Uninstallation mode (/u): the hand-over to the uninstaller and what follows
// a successful one.
//
// Windows only.
#pragma once

#include <string>

#include "engine/EngineState.h"
#include "uninstall/Uninstaller.h"
#include "wizard/BackgroundWindow.h"
#include "wizard/ProgressPage.h"

namespace tv {

// Uninstalls the product registered under `productName`; true on success.
// The outcome holds what the steps after a success need: the registration
// (its completion notification address, possibly empty) and the folders.
// The outcome is filled as the uninstallation goes (the registration once it
// is read) and must live until the process ends: the path variables read it.
// So must `background`: the background window, made once the registration is
// read, paints it.
bool RunUninstaller(EngineState& engine, const std::string& productName, bool automaticMode, UninstallOutcome& outcome,
                    Background& background);

// The engine's side of the uninstallation: its boxes, batches, firewall,
// path variables, windows and progress window, which is progressPage (it must
// outlive the run).
UninstallerHooks EngineUninstallerHooks(ProgressPage& progressPage);

// Starts the removal of the uninstaller's own files once the process has ended.
void StartUninstallerSelfRemoval(const UninstallOutcome& outcome);

}  // namespace tv
