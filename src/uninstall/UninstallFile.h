// Uninstall.DAT on disk: written once at the end of an installation (and
// again by the uninstaller with what is left), read by the uninstaller.
#pragma once

#include "lib/text/String.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"

namespace tv {

inline constexpr const char kUninstallFileName[] = "Uninstall.DAT";

// The file in the uninstall data folder (8-bit path form).
String UninstallFilePath(const String& uninstallDataFolder);

// The failure summary entry for a file that could not be written: text 31,
// the path and the system's text for the error, then an empty line.
String UninstallFileFailureEntry(const String& unableToWrite, const String& path, const String& errorText);

// Builds the whole text and writes it in one piece, replacing any earlier
// file; a file that was not written whole is not left behind. On failure the
// system's text for the error goes to errorText. Windows only.
bool WriteUninstallFile(const UninstallData& data, const String& path, String* errorText = nullptr);

// As above; a failure adds its entry to the failure summary of actionLog,
// with unableToWrite (8-bit) as the message. The installation goes on either
// way.
bool WriteUninstallFileOrReport(const UninstallData& data, const String& path, const String& unableToWrite,
                                ActionLog& actionLog);

// Reads the whole file and adds its records to data; returns the file error
// code (0 for success). Windows only.
int ReadUninstallFile(const String& path, UninstallData& data);

// "The uninstall information for %s could not be loaded.\r\n\r\nFilepath:
// %s\r\nCode %d: %s" with the product name, the path, the code and its text.
String UninstallFileReadFailureText(const String& productName, const String& path, int code);

}  // namespace tv
