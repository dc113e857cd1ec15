#include "payload/startup/Uninstaller.h"

namespace tv {

// The uninstaller reads the registration and the uninstall data file; until it
// is part of the engine, an uninstall request uninstalls nothing and reports
// failure, which the start-up ends with exit code 0 like any uninstallation.
bool RunUninstaller(const std::string& productName, std::string& notificationAddress) {
  notificationAddress.clear();
  return false;
}

// The request goes through the network library's HTTP client on a thread of
// its own; until that library is part of the engine no request is made.
void SendCompletionNotification(const std::string& address) {}

// Deferred deletion writes and starts the self-removal batch; until it is part
// of the engine the uninstaller's files stay.
void StartUninstallerSelfRemoval() {}

}  // namespace tv
