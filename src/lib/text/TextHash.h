// The text hash: the bucket hash of String keys and the payload checksum.
#pragma once

#include <cstdint>

namespace tv {

inline constexpr uint32_t kTextHashSeed = 0x79E2BC9D;

// Starts at kTextHashSeed, adds every complete 32-bit little-endian word, then
// each of the last one to three bytes as a signed byte, then the length; all
// additions wrap. Null data or a length of 0 or less gives the seed alone.
// Needs no multiplication, so checksumming a large payload stays cheap.
uint32_t TextHash(const void* data, int32_t length);

}  // namespace tv
