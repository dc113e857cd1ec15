// The completion notification: after an installation or a successful
// uninstallation the engine requests the product's notification address once,
// on a thread of its own, and never looks at the answer. The engine exit waits
// for the thread (at most kNotificationWaitMs) and removes the firewall
// exception it added.
//
// Windows only.
#pragma once

#include <string>

#include "lib/text/String.h"

namespace tv {

// The firewall exception for the engine's own file while the request runs.
inline constexpr wchar_t kNotificationFirewallName[] = L"Tolvarine Setup Installer";
// The system's internet functions give up on the address after this long.
inline constexpr unsigned kNotificationTimeoutMs = 10000;

// Empty address: nothing happens. Otherwise: the firewall exception for the
// engine's own file (removed at exit when it was added), every "%version%"
// replaced by the percent-encoded product version, and the request started on
// its own thread. Nothing of it can fail the run: every exception is
// swallowed.
void StartCompletionNotification(const std::string& address);

// The request itself, as the thread makes it: the system's internet
// functions first, then, for an "http" address, the library's HTTP client.
// True when either reached the server.
bool RequestNotificationAddress(const String& address);

}  // namespace tv
