/*
 * Sums a buffer in two passes, whole four-byte words and then the leftover bytes, keeping no state
 * between calls.
 */
#include "lib/text/TextHash.h"

#include <cstring>

namespace tv {

uint32_t TextHash(const void* data, int32_t length) {
  uint32_t hash = kTextHashSeed;
  if (!data || length <= 0) return hash;
  const auto* bytes = static_cast<const uint8_t*>(data);
  int32_t words = length / 4;
  for (int32_t i = 0; i < words; ++i) {
    const uint8_t* w = bytes + i * 4;
    // Assembling the word from bytes gives the same sum on any machine and needs no alignment.
    hash += uint32_t(w[0]) | uint32_t(w[1]) << 8 | uint32_t(w[2]) << 16 | uint32_t(w[3]) << 24;
  }
  for (int32_t i = words * 4; i < length; ++i) {
    hash += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(bytes[i])));
  }
  return hash + static_cast<uint32_t>(length);
}

}  // namespace tv
