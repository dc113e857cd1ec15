// Uninstallation mode (/u): the hand-over to the uninstaller and what follows
// a successful one.
//
// Windows only.
#pragma once

#include <string>

#include "uninstall/Uninstaller.h"

namespace tv {

// Uninstalls the product registered under `productName`. On success
// `notificationAddress` holds the address that the uninstall record gives for
// the completion notification (possibly empty).
bool RunUninstaller(const std::string& productName, std::string& notificationAddress);

// The engine's side of the uninstallation: its boxes, batches, firewall,
// path variables, windows and progress window.
UninstallerHooks EngineUninstallerHooks();

// Starts the removal of the uninstaller's own files once the process has ended.
void StartUninstallerSelfRemoval();

}  // namespace tv
