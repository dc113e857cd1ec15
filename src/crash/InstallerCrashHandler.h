// The installer's crash handler: the report goes into Install.LOG under
// "INSTALLER CRASHED!", the dialog "ExceptionDlg" shows it, and "Inform Us"
// posts it to the report URL.
//
// Windows only.
#pragma once

#include "crash/CrashReport.h"

namespace tv {

// True ("Inform Us"): handled, the process ends. False ("Exit" or the
// window closed): the system's own crash handling follows.
bool InstallerCrashHandler(const ExceptionInfo& info);

// The process's unhandled-exception filter with the installer's handler.
void InstallInstallerCrashHandler();

}  // namespace tv
