// The payload checksum taken over a range that arrives in pieces, so the whole
// archive can be checked, and a file's data summed while it is packed, without
// holding either in memory at once. Same rule as the one-shot text hash: seed,
// plus every whole little-endian 32-bit word, plus each of the one to three
// trailing bytes as a signed byte, plus the length; an empty range gives the
// seed alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "payload/PayloadFormat.h"

namespace tv {

class ChecksumAccumulator {
 public:
  void Add(const void* data, size_t length);
  uint32_t Value() const;

 private:
  uint32_t sum_ = kChecksumSeed;
  uint64_t length_ = 0;
  uint8_t pending_[4] = {};
  int pendingCount_ = 0;
};

// The checksum of one range (null or a length of 0 or less: the seed): the text hash.
uint32_t PayloadChecksum(const void* data, int64_t length);

}  // namespace tv
