// The names of the path variables of the installation script (%InstallDir%,
// %DesktopAllDir%, ...) in the order the engine replaces them. Portable: the
// engine expands them (batch/PathVariables.h), the builder warns about a
// %Name% that is none of them.
#pragma once

#include "lib/text/Chars.h"

namespace tv {

// The rows of the table, in the order they are replaced.
enum class PathVariable : int {
  kAppDataAllDir,
  kAppDataDir,
  kBits,
  kBootDrive,
  kCommonDir,
  kDesktopAllDir,
  kDesktopDir,
  kDeviceDir,
  kDocumentAllDir,
  kDocumentDir,
  kFavoritesAllDir,
  kFavoritesDir,
  kFontDir,
  kInetpub,
  kInstallDir,
  kInstallDrive,
  kInstallerDir,
  kInstallerDrive,
  kInstallerFilename,
  kInstallerFilepath,
  kMediaDir,
  kOldVersion,
  kOldVersionMajor,
  kOldVersionMinor,
  kProductName,
  kProgramsDir,
  kSharedDir,
  kSMProgramsAllDir,
  kSMProgramsDir,
  kStartMenuAllDir,
  kStartMenuChosen,
  kStartMenuDir,
  kStartupAllDir,
  kStartupDir,
  kSystemDir,
  kTemp,
  kUninstallDir,
  kVersion,
  kWinDir,
};
inline constexpr int kPathVariableCount = 39;

struct PathVariableRow {
  PathVariable id;
  const char* name;  // with its percent signs, in its canonical case
  const WChar* nameW;
  bool matchCase;  // matched only in exactly this case
};

// The table in replacement order; row i has id PathVariable(i).
#define TV_ROW(id, name, matchCase) \
  { PathVariable::id, name, TV_W(name), matchCase }
inline constexpr PathVariableRow kPathVariableRows[kPathVariableCount] = {
    TV_ROW(kAppDataAllDir, "%AppDataAllDir%", false),
    TV_ROW(kAppDataDir, "%AppDataDir%", false),
    TV_ROW(kBits, "%Bits%", false),
    TV_ROW(kBootDrive, "%BootDrive%", false),
    TV_ROW(kCommonDir, "%CommonDir%", false),
    TV_ROW(kDesktopAllDir, "%DesktopAllDir%", false),
    TV_ROW(kDesktopDir, "%DesktopDir%", false),
    TV_ROW(kDeviceDir, "%DeviceDir%", false),
    TV_ROW(kDocumentAllDir, "%DocumentAllDir%", false),
    TV_ROW(kDocumentDir, "%DocumentDir%", false),
    TV_ROW(kFavoritesAllDir, "%FavoritesAllDir%", false),
    TV_ROW(kFavoritesDir, "%FavoritesDir%", false),
    TV_ROW(kFontDir, "%FontDir%", false),
    TV_ROW(kInetpub, "%Inetpub%", false),
    TV_ROW(kInstallDir, "%InstallDir%", false),
    TV_ROW(kInstallDrive, "%InstallDrive%", false),
    TV_ROW(kInstallerDir, "%InstallerDir%", false),
    TV_ROW(kInstallerDrive, "%InstallerDrive%", false),
    TV_ROW(kInstallerFilename, "%InstallerFilename%", false),
    TV_ROW(kInstallerFilepath, "%InstallerFilepath%", false),
    TV_ROW(kMediaDir, "%MediaDir%", false),
    TV_ROW(kOldVersion, "%OldVersion%", false),
    TV_ROW(kOldVersionMajor, "%OldVersionMajor%", true),
    TV_ROW(kOldVersionMinor, "%OldVersionMinor%", true),
    TV_ROW(kProductName, "%ProductName%", false),
    TV_ROW(kProgramsDir, "%ProgramsDir%", false),
    TV_ROW(kSharedDir, "%SharedDir%", false),
    TV_ROW(kSMProgramsAllDir, "%SMProgramsAllDir%", false),
    TV_ROW(kSMProgramsDir, "%SMProgramsDir%", false),
    TV_ROW(kStartMenuAllDir, "%StartMenuAllDir%", false),
    TV_ROW(kStartMenuChosen, "%StartMenuChosen%", false),
    TV_ROW(kStartMenuDir, "%StartMenuDir%", false),
    TV_ROW(kStartupAllDir, "%StartupAllDir%", false),
    TV_ROW(kStartupDir, "%StartupDir%", false),
    TV_ROW(kSystemDir, "%SystemDir%", false),
    TV_ROW(kTemp, "%Temp%", false),
    TV_ROW(kUninstallDir, "%UninstallDir%", false),
    TV_ROW(kVersion, "%Version%", false),
    TV_ROW(kWinDir, "%WinDir%", false),
};
#undef TV_ROW

constexpr bool PathVariableRowsInIdOrder() {
  for (int i = 0; i < kPathVariableCount; ++i) {
    if (int(kPathVariableRows[i].id) != i) return false;
  }
  return true;
}
static_assert(PathVariableRowsInIdOrder(), "row i of the table has id i");
static_assert(int(PathVariable::kWinDir) + 1 == kPathVariableCount, "one row per variable");

}  // namespace tv
