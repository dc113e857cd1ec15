#include "payload/Scramble.h"

#include <cstddef>

namespace tv {

void UnscrambleBlock(std::span<uint8_t> block, uint32_t key) {
  uint8_t keyBytes[4];
  for (int i = 0; i < 4; ++i) {
    keyBytes[i] = static_cast<uint8_t>(key >> (8 * i));
  }
  // Byte-wise XOR with the key bytes in little-endian order is the same as
  // XORing each little-endian word with the key, on any host byte order.
  for (size_t i = 0; i < block.size(); ++i) {
    block[i] ^= keyBytes[i % 4];
  }
}

void ScrambleBlock(std::span<uint8_t> block, uint32_t key) { UnscrambleBlock(block, key); }

}  // namespace tv
