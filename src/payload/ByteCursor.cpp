/*
 * Reads fields from a byte range, moving the position once the bounds check has passed. ReadI32,
 * ReadI64 and ReadF64 lean on the unsigned reads for that check. The checks compare the count with
 * the bytes left instead of adding it to the position, so a huge count cannot wrap around and the
 * position stays within the range.
 */
#include "payload/ByteCursor.h"

#include <cstring>

namespace tv {

bool ByteCursor::ReadU8(uint8_t& value) {
  if (Remaining() < 1) return false;
  value = begin_[pos_++];
  return true;
}

bool ByteCursor::ReadU16(uint16_t& value) {
  if (Remaining() < 2) return false;
  value = LoadU16(begin_ + pos_);
  pos_ += 2;
  return true;
}

bool ByteCursor::ReadU32(uint32_t& value) {
  if (Remaining() < 4) return false;
  value = LoadU32(begin_ + pos_);
  pos_ += 4;
  return true;
}

bool ByteCursor::ReadI32(int32_t& value) {
  uint32_t raw;
  if (!ReadU32(raw)) return false;
  value = static_cast<int32_t>(raw);
  return true;
}

bool ByteCursor::ReadU64(uint64_t& value) {
  if (Remaining() < 8) return false;
  value = static_cast<uint64_t>(LoadU32(begin_ + pos_)) | (static_cast<uint64_t>(LoadU32(begin_ + pos_ + 4)) << 32);
  pos_ += 8;
  return true;
}

bool ByteCursor::ReadI64(int64_t& value) {
  uint64_t raw;
  if (!ReadU64(raw)) return false;
  value = static_cast<int64_t>(raw);
  return true;
}

bool ByteCursor::ReadF64(double& value) {
  uint64_t bits;
  if (!ReadU64(bits)) return false;
  // Copying the bits gives the double without reading memory through a pointer of another type.
  std::memcpy(&value, &bits, sizeof value);
  return true;
}

bool ByteCursor::ReadText(const char*& text, size_t& length) {
  // With nothing left the search is skipped, as the range may be a null pointer.
  const void* nul = Remaining() ? std::memchr(begin_ + pos_, 0, Remaining()) : nullptr;
  if (!nul) return false;
  text = reinterpret_cast<const char*>(begin_ + pos_);
  length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - (begin_ + pos_));
  pos_ += length + 1;
  return true;
}

bool ByteCursor::ReadBytes(size_t n, const uint8_t*& bytes) {
  if (Remaining() < n) return false;
  bytes = begin_ + pos_;
  pos_ += n;
  return true;
}

bool ByteCursor::Skip(size_t n) {
  if (Remaining() < n) return false;
  pos_ += n;
  return true;
}

}  // namespace tv
