// The script's firewall entries: one exception a line, four fields separated
// by ";" (port or program, name, protocol bits, keep). Pure.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/text/String.h"

namespace tv {

// Bits of the third field.
inline constexpr uint32_t kFirewallTcpBit = 0x1;
inline constexpr uint32_t kFirewallUdpBit = 0x2;

// The lines of the entries, each up to and including its line break (CR, LF,
// CR LF or LF CR); the last one runs to the end of the text. Nothing after a
// final line break makes no line.
std::vector<String> SplitFirewallLines(const String& entries);

struct FirewallEntry {
  bool isPort = false;  // field 1 is all digits
  uint32_t port = 0;
  uint32_t protocols = 0;  // kFirewallTcpBit | kFirewallUdpBit
  String program;          // field 1 when not a port: %Variables%, relative to the installation folder
  String name;
  bool keep = false;  // field 4 holds a "1": the exception stays after uninstallation
};

// False when the line does not give exactly four fields (corruption 90).
bool ParseFirewallLine(const String& line, FirewallEntry& entry);

}  // namespace tv
