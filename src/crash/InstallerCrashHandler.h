// The installer's crash handler: the report goes into Install.LOG under
// "INSTALLER CRASHED!", the dialog "ExceptionDlg" shows it, and "Inform Us"
// posts it to the report URL.
//
// Windows only.
#pragma once

#include "crash/CrashReport.h"
#include "uninstall/InstallLogFinish.h"

namespace tv {

// The installation whose Install.LOG the report goes into: its facts and
// hooks, owned by the installation sequence and noted here once the
// installation phase begins (null: no log is written). The system calls the
// handler through the process's exception filter, which carries no data of
// ours, so this one note stays process-wide.
void NoteInstallationForCrashReport(const FinishFacts* facts, const FinishHooks* hooks);

// True ("Inform Us"): handled, the process ends. False ("Exit" or the
// window closed): the system's own crash handling follows.
bool InstallerCrashHandler(const ExceptionInfo& info);

// The process's unhandled-exception filter with the installer's handler.
void InstallInstallerCrashHandler();

}  // namespace tv
