// The payload locator over any bytes: the section walk, the header decoder on the section
// found and on the bytes themselves, and the engine image cut from the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "payload/ByteSource.h"
#include "payload/PayloadHeader.h"
#include "payload/PeSections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tv::PayloadHeader header;
  tv::DecodePayloadHeader(data, size, header);

  tv::MemoryByteSource file(data, size);
  tv::PayloadSection section;
  if (tv::LocatePayloadSection(file, section).status != tv::SectionLookup::kFound) return 0;
  const size_t start = section.rawDataOffset;
  const size_t available = size - start < section.rawSize ? size - start : section.rawSize;
  if (tv::DecodePayloadHeader(data + start, available, header).status == tv::HeaderStatus::kOk) {
    // Everything the header points at lies inside the section's bytes.
    if (header.archiveOffset > available) __builtin_trap();
  }
  for (uint32_t options : {0u, tv::ProductOption::kKeepAfterSection}) {
    std::vector<uint8_t> buffer(tv::EngineImageBufferSize(file, section, options));
    tv::EngineImage image;
    tv::BuildEngineImage(file, section, {options, true, 0}, buffer.data(), buffer.size(), image);
  }
  return 0;
}
