// The engine's entry to the completion notification (payload/startup's
// Uninstaller.h declares it for the installation sequence and the start-up).
#include "net/CompletionNotification.h"
#include "payload/startup/Uninstaller.h"

namespace tv {

void SendCompletionNotification(const std::string& address) { StartCompletionNotification(address); }

}  // namespace tv
