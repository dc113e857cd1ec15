// Drivers given as INF files (kind 10): copied into the system's driver
// store after the last file; the final location of each is recorded so the
// uninstaller can remove it again.
#pragma once

#include <cstdint>

#include "lib/text/Array.h"
#include "lib/text/String.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"

namespace tv {

inline constexpr char kSetupApiMissingText[] = "Cannot install INF files...unable to open Setupapi.dll\r\n";
inline constexpr char kCopyOemInfMissingText[] = "Cannot install INF files...unable to link to SetupCopyOEMInf()\r\n";

// The log's result of one INF file: accepted without a destination,
// accepted with one (8-bit path form), or refused with the system's code.
String DriverResultText(bool accepted, const String& destination, uint32_t errorCode, const String& errorText);
// "Crashed while installing driver <file name>\r\n".
String DriverCrashSummary(const String& path);

// Windows: installs every INF file of paths, each logged, and adds the final
// location of each one accepted with a location to the driver records.
void InstallDrivers(const Array& paths, UninstallData& uninstall, ActionLog& actionLog);

}  // namespace tv
