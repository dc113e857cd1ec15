// libFuzzer entry over the Uninstall.DAT reader: any text read into the
// collections, every record taken apart as the uninstaller does, and the
// collections written again. What one reading keeps, a second reading of the
// written text keeps alike: the uninstaller's rewrite of the file must not
// change what the records say.
#include <cstddef>
#include <cstdint>

#include "payload/RegistryEntryLine.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallFileText.h"
#include "uninstall/UninstallSteps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tv::UninstallData read;
  tv::ParseUninstallFileText(reinterpret_cast<const char*>(data), static_cast<int32_t>(size), read);

  for (int32_t i = 0; i < read.firewall.Count(); ++i) {
    tv::FirewallRemoval removal;
    tv::ParseFirewallRecord(read.firewall[i], removal);
  }
  for (int32_t i = 0; i < read.msi.Count(); ++i) {
    tv::String package;
    int32_t level = 0;
    tv::ParseMsiRecord(read.msi[i], package, level);
  }
  for (int32_t i = 0; i < read.registry.Count(); ++i) {
    tv::String keyPath;
    tv::String valueName;
    tv::SplitRegistryRecord(read.registry[i], keyPath, valueName);
  }
  const tv::Array lines = tv::RegistryEntryLines(read.registry2);
  for (int32_t i = 0; i < lines.Count(); ++i) tv::ParseRegistry2Line(lines[i]);

  const tv::String written = tv::UninstallFileText(read);
  tv::UninstallData again;
  tv::ParseUninstallFileText(written, again);
  if (!tv::UninstallFileText(again).Equal(written)) __builtin_trap();

  tv::UninstallDataForRewrite(read);
  return 0;
}
