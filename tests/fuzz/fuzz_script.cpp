// libFuzzer entry over the installation script reader. The first byte picks
// the road: a stored block (scrambled or enciphered, the checksum taken from
// the next four bytes) through decoding and inflating, or a decoded script
// with a matching checksum, so that the field reader itself is reached
// without first guessing a zlib stream.
#include <cstddef>
#include <cstdint>

#include "lib/text/TextHash.h"
#include "payload/ScriptReader.h"

namespace {
const uint8_t kKey[tv::kCipherKeySize] = {0x13, 0x57, 0x9B, 0xDF, 0x02, 0x46, 0x8A, 0xCE};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  ++data;
  --size;
  tv::Settings settings;
  if ((mode & 1) != 0) {
    const uint32_t checksum = tv::TextHash(data, static_cast<int32_t>(size));
    tv::ReadScript(std::span<const uint8_t>(data, size), checksum, 0, settings);
    return 0;
  }
  if (size < 4) return 0;
  const uint32_t checksum = uint32_t{data[0]} | (uint32_t{data[1]} << 8) | (uint32_t{data[2]} << 16) |
                            (uint32_t{data[3]} << 24);
  const uint32_t options = (mode & 2) != 0 ? tv::ProductOption::kEnciphered : 0;
  tv::ReadScriptBlock(data + 4, size - 4, checksum, options, kKey, settings);
  return 0;
}
