#include "payload/ArchiveChecksum.h"

#include <limits>

#include "lib/text/TextHash.h"
#include "payload/ByteCursor.h"

namespace tv {

uint32_t PayloadChecksum(const void* data, int64_t length) {
  if (data == nullptr || length <= 0) return kChecksumSeed;
  // Every payload range fits the text hash's 32-bit length; the pieces form only
  // serves what does not.
  if (length <= std::numeric_limits<int32_t>::max()) return TextHash(data, static_cast<int32_t>(length));
  ChecksumAccumulator sum;
  sum.Add(data, static_cast<size_t>(length));
  return sum.Value();
}

void ChecksumAccumulator::Add(const void* data, size_t length) {
  if (data == nullptr || length == 0) return;
  auto p = static_cast<const uint8_t*>(data);
  length_ += length;
  // Complete a word that the previous piece left open.
  if (pendingCount_ > 0) {
    while (pendingCount_ < 4 && length > 0) {
      pending_[pendingCount_++] = *p++;
      --length;
    }
    if (pendingCount_ < 4) return;
    sum_ += LoadU32(pending_);
    pendingCount_ = 0;
  }
  for (; length >= 4; p += 4, length -= 4) sum_ += LoadU32(p);
  while (length > 0) {
    pending_[pendingCount_++] = *p++;
    --length;
  }
}

uint32_t ChecksumAccumulator::Value() const {
  if (length_ == 0) return kChecksumSeed;
  uint32_t sum = sum_;
  for (int i = 0; i < pendingCount_; ++i)
    sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(pending_[i])));
  return sum + static_cast<uint32_t>(length_);
}

}  // namespace tv
