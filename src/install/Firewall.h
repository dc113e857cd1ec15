// Exceptions of the Windows Firewall through its legacy COM interfaces
// (INetFwMgr and the current profile): open ports and authorized programs.
// Every call answers with a result code of FirewallLines.h's firewallresult.
// The manager object is created once and kept until DisconnectFirewall.
// Windows only; COM must be initialised on the calling thread.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

int ConnectFirewall();
void DisconnectFirewall();

// Opens port for protocol (6 TCP, 17 UDP) under the UTF-16 name; an existing
// entry counts as done.
int OpenFirewallPort(uint32_t port, int protocol, const String& nameW);
int CloseFirewallPort(uint32_t port, int protocol);

// Authorizes the program (UTF-16 path) under the UTF-16 name; an existing
// enabled entry counts as done.
int AuthorizeFirewallProgram(const String& programW, const String& nameW);
int RemoveFirewallProgram(const String& programW);

}  // namespace tv
