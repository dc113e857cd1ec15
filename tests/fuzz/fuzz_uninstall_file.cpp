// libFuzzer entry over the Uninstall.DAT reader: any text read into the
// collections, the [MSI] records taken apart as the uninstaller does, and the
// collections written again. What one reading keeps, a second reading of the
// written text keeps alike: the uninstaller's rewrite of the file must not
// change what the records say. The [Firewall], [Registry] and [Registry2]
// records are single lines that their own targets (firewall_lines,
// registry_lines) take apart from any bytes, so they are not parsed here.
#include <cstddef>
#include <cstdint>

#include "uninstall/UninstallData.h"
#include "uninstall/UninstallFileText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tv::UninstallData read;
  tv::ParseUninstallFileText(reinterpret_cast<const char*>(data), static_cast<int32_t>(size), read);

  for (int32_t i = 0; i < read.msi.Count(); ++i) {
    tv::String package;
    int32_t level = 0;
    tv::ParseMsiRecord(read.msi[i], package, level);
  }

  const tv::String written = tv::UninstallFileText(read);
  tv::UninstallData again;
  tv::ParseUninstallFileText(written, again);
  if (!tv::UninstallFileText(again).Equal(written)) __builtin_trap();

  tv::UninstallDataForRewrite(read);
  return 0;
}
