/*
 * Copies from a buffer all or nothing; subtracting in the check keeps a large offset from
 * wrapping.
 */
#include "payload/ByteSource.h"

#include <cstring>

namespace tv {

bool MemoryByteSource::Read(uint64_t offset, void* out, size_t size) const {
  if (offset > size_ || size_ - offset < size) return false;
  if (size) std::memcpy(out, data_ + offset, size);
  return true;
}

}  // namespace tv
