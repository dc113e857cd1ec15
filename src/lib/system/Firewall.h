// Exceptions of the Windows Firewall through its legacy COM interfaces
// (INetFwMgr and the current profile): open ports and authorized programs.
// Every call answers with one of the firewallresult codes below.
// The manager object is created once and kept until DisconnectFirewall.
// Windows only; COM must be initialised on the calling thread.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

// Protocol numbers of open ports.
inline constexpr int kFirewallProtocolTcp = 6;
inline constexpr int kFirewallProtocolUdp = 17;

// Result codes of the firewall layer.
namespace firewallresult {
inline constexpr int kOk = 0;
inline constexpr int kNotConnected = 1;
inline constexpr int kManagerNotCreated = 2;
inline constexpr int kNoLocalPolicy = 3;
inline constexpr int kNoCurrentProfile = 4;
inline constexpr int kMissingArgument = 7;
inline constexpr int kNoCollection = 8;
inline constexpr int kStateUnreadable = 9;
inline constexpr int kApplicationNotCreated = 10;
inline constexpr int kImageNameRefused = 11;
inline constexpr int kNameRefused = 12;
inline constexpr int kAddRefused = 13;  // also: the program does not exist
inline constexpr int kRemoveRefused = 14;
inline constexpr int kNoPortCollection = 15;
inline constexpr int kPortNotCreated = 18;
inline constexpr int kPortPropertyRefused = 19;
inline constexpr int kPortNameRefused = 20;
inline constexpr int kException = 27;
}  // namespace firewallresult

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
