// Uninstallation mode (/u): the hand-over to the uninstaller and what follows
// a successful one.
//
// Windows only.
#pragma once

#include <string>

namespace tv {

// Uninstalls the product registered under `productName`. On success
// `notificationAddress` holds the address that the uninstall record gives for
// the completion notification (possibly empty).
bool RunUninstaller(const std::string& productName, std::string& notificationAddress);

// Starts the removal of the uninstaller's own files once the process has ended.
void StartUninstallerSelfRemoval();

}  // namespace tv
