// libFuzzer entry over the firewall lines: the script's entries as the
// installation reads them, and the [Firewall] records of Uninstall.DAT as the
// uninstaller reads them. A line the installation reads as a port is a port
// to the uninstaller too.
#include <cstddef>
#include <cstdint>

#include "payload/FirewallLines.h"
#include "uninstall/UninstallSteps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tv::String entries(data, static_cast<int32_t>(size));
  for (const tv::String& line : tv::SplitFirewallLines(entries)) {
    tv::FirewallEntry entry;
    const bool read = tv::ParseFirewallLine(line, entry);
    tv::String trimmed = line;
    trimmed.Trim("\r\n");
    tv::FirewallRemoval removal;
    const bool removable = tv::ParseFirewallRecord(trimmed, removal);
    if (read && removable && entry.isPort && !removal.isPort) __builtin_trap();
  }
  return 0;
}
