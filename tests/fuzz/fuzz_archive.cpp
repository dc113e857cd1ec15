// libFuzzer entry: arbitrary bytes into the archive reader (see ArchiveFuzzInput.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/ArchiveFuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tv::fuzz::FuzzArchiveInput(data, size);
  return 0;
}
