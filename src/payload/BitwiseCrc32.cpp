/*
 * Folds each byte into the CRC; inverting it on entry and exit lets calls be chained.
 */
#include "payload/BitwiseCrc32.h"

namespace tv {

uint32_t BitwiseCrc32(uint32_t crc, const uint8_t* bytes, size_t size) {
  uint32_t c = ~crc;
  for (size_t i = 0; i < size; ++i) {
    c ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

}  // namespace tv
