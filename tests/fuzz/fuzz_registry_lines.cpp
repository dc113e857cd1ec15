// libFuzzer entry over the author's registry entry lines: split into lines and
// fields, each line parsed as the installation writes it (with the bytes of
// its value for every type) and as the uninstaller removes it, and the
// [Registry] records of Uninstall.DAT.
#include <cstddef>
#include <cstdint>

#include "install/RegistryEntryText.h"
#include "payload/RegistryEntryLine.h"
#include "uninstall/UninstallSteps.h"

namespace {

tv::String KeepText(const tv::String& textW) { return textW; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const tv::String text(data, static_cast<int32_t>(size));
  const tv::Array lines = tv::RegistryEntryLines(text);
  for (int32_t i = 0; i < lines.Count(); ++i) {
    const tv::String& line = lines[i];
    const tv::RegistryEntryLine entry = tv::ParseRegistryEntryLine(line);
    if (entry.kind == tv::RegistryEntryLine::kValue) {
      for (uint32_t type :
           {tv::kEntryString, tv::kEntryExpandString, tv::kEntryBinary, tv::kEntryDword, tv::kEntryQword, entry.type}) {
        tv::RegistryEntryBytes(type, entry.data, &KeepText);
      }
    }
    tv::IsAllUsersEntryPath(entry.keyPath);
    tv::AllUsersEntrySubpath(entry.keyPath);
    // The uninstaller's reading of the same line (ParseRegistry2Line is
    // this over ParseRegistryEntryLine), without taking the line apart twice.
    const tv::Registry2Removal removal = tv::Registry2RemovalOf(entry);
    tv::Registry2KeyIsRemovable(removal.keyPath);
    tv::String keyPath;
    tv::String valueName;
    tv::SplitRegistryRecord(line, keyPath, valueName);
  }
  tv::EntryUnsignedDecimal(text);
  tv::EntrySignedDecimal(text);
  return 0;
}
