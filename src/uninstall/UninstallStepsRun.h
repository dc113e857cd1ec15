// The steps of the uninstallation on the real system, in the order the
// uninstaller calls them. Windows only; internal to the uninstaller.
#pragma once

#include <cstdint>

#include "lib/registry/RegistryKey.h"
#include "lib/text/String.h"
#include "lib/text/WideText.h"
#include "uninstall/ActionLog.h"
#include "uninstall/DeferredRenames.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallRegistry.h"
#include "uninstall/UninstallSteps.h"
#include "uninstall/Uninstaller.h"

namespace tv {

struct UninstallContext {
  const UninstallerHooks* hooks = nullptr;
  UninstallRegistration registration;
  String productName;    // as given on the command line (the key's name)
  String installFolder;  // 8-bit path form
  String dataFolder;     // 8-bit path form
  bool automatic = false;
  uint32_t view = kRegView32;  // registry view of the product's keys
  UninstallData read;          // what Uninstall.DAT held
  UninstallData rewrite;       // what is written back
  PathSet deletedFiles;        // lower-case paths of the files removed
  ActionLog record;            // the failures to report (the log stays closed)

  bool Option(int bit) const { return registration.HasScriptOption(bit); }
  // Message n of the table (UTF-16).
  const String& Message(int n) const { return UninstallMessage(read, n); }
  void Progress(int percent) const;
  void Status(int message) const;
  void ShowPath(const String& path8) const;
  // A question with the question icon: true for "yes" (also without boxes).
  bool AskYes(int message, const String& argumentW, int titleMessage) const;
};

void RestoreAssociations(UninstallContext& context);
void RemoveFonts(UninstallContext& context, RegistryKey& registration);
void ReleaseSharedFiles(UninstallContext& context, RegistryKey& registration);
void RemoveMsiPackages(UninstallContext& context);
void UnpinItems(const Array& pinned);
void RemoveListedItems(UninstallContext& context, const UninstallListPlan& plan);
void RemoveRecordedFolders(UninstallContext& context, const Array& folders);
void RemoveStartMenuFolder(UninstallContext& context);
void RemoveRegistryRecords(UninstallContext& context);
void RemoveProductKey(UninstallContext& context, RegistryKey& registration);
void RemoveRegistry2Records(UninstallContext& context);
void RemoveFirewallExceptions(UninstallContext& context);
void RemoveDrivers(UninstallContext& context);
void NotifyDesktopChanged(bool allUsers);

}  // namespace tv
