// MSI packages (kind 11): installed right after their file is written, with
// the record's package option as the installer's user-interface level.
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "payload/FileRecord.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"

namespace tv {

// The installation's command line: a package never restarts Windows by
// itself in the middle of our installation.
inline constexpr wchar_t kMsiCommandLine[] = L"REBOOT=R";
// What the installation call returns when MSI.DLL or its function is missing.
inline constexpr uint32_t kMsiUnavailable = 120;  // ERROR_CALL_NOT_IMPLEMENTED

// The report of one package: "Installing MSI package \"target\"..." and
// "OK\r\n" or "FAILED code <code>: <text>\r\n".
String MsiPackageReport(const String& target, uint32_t code, const String& errorText);
// "Crashed while installing MSI package <file name>\r\n".
String MsiCrashSummary(const String& target);

// Windows: installs the package at target, logs the report, puts a failed
// one's report in the failure summary and records a package for removal at
// uninstallation when the record's flags ask for it. owner: the window that
// parents the installer's user interface (may be null).
void InstallMsiPackage(const FileRecord& record, const String& target, UninstallData& uninstall, void* owner,
                       ActionLog& actionLog);

}  // namespace tv
