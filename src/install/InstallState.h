// The run-time state of one installation, owned by the installation sequence
// and handed to its actions: where the product goes, what was found of an
// earlier installation, the install type, what the file records leave for
// the steps after them, and what Uninstall.DAT will hold.
//
// Paths are in the 8-bit path form (ANSI, or UTF-8 behind the '|' marker).
#pragma once

#include <cstdint>
#include <string>

#include "install/FileInstallLists.h"
#include "install/InstallType.h"
#include "install/Status.h"
#include "lib/text/Array.h"
#include "lib/text/String.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"

namespace tv {

// What the product's Uninstall key (or the script's previous location value)
// says about an earlier installation.
struct EarlierInstallation {
  bool present = false;    // the earlier folder exists
  String folder;           // InstallLocation, or the previous location value
  String version;          // DisplayVersion
  String sharedFiles;      // SharedFiles
  String startMenuFolder;  // ProductStartMenu
};

struct InstallState {
  std::string installFolder;
  std::string uninstallDataFolder;  // installation folder joined with UninstallSubdir
  std::string sharedFolder;
  String startMenuFolder;  // UTF-16
  EarlierInstallation earlier;
  InstallType installType = InstallType::kGeneric;
  // The installation folder did not exist when it was accepted.
  bool folderIsNew = false;
  // The folders this run made before its files (the folder page's, the
  // installation, uninstall data and shared folders with their missing
  // parents), outermost first: a run that ends before its files takes away
  // the ones that are still empty.
  Array createdFolders;
  // The installation folder lies on a removable disk, a CD-ROM or a RAM disk.
  bool removableInstallation = false;
  // A font record was installed: one font-change broadcast follows the last record.
  bool fontsAdded = false;
  // The restore point begun before the files, to be committed at the end.
  bool restorePointBegun = false;
  int64_t restorePointSequence = 0;
  // The user's answer to the restart question.
  bool restartAnswer = false;
  // What the records leave for the steps after the last one.
  FileInstallLists lists;
  // The uninstall list and the records of Uninstall.DAT.
  UninstallData uninstall;
  // The installation log and the failure summary.
  ActionLog record;
  // The status text and progress value the progress page shows.
  StatusLine status;
};

}  // namespace tv
