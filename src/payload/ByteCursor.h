// A bounded little-endian reader over a byte range. Every read checks the bytes that remain:
// one that would run past the end returns false and leaves the cursor where it was, so a
// short or hostile payload is a failed read, never a read outside the range.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tv {

class ByteCursor {
 public:
  ByteCursor(const uint8_t* data, size_t size) : begin_(data), pos_(0), size_(data ? size : 0) {}

  bool ReadU8(uint8_t& value);
  bool ReadU16(uint16_t& value);
  bool ReadU32(uint32_t& value);
  bool ReadI32(int32_t& value);
  bool ReadU64(uint64_t& value);
  bool ReadI64(int64_t& value);
  bool ReadF64(double& value);
  // A NUL-terminated text read in place: text points into the range, length excludes the NUL,
  // and the cursor moves past the NUL. Fails when no NUL lies inside the range.
  bool ReadText(const char*& text, size_t& length);
  // n bytes in place.
  bool ReadBytes(size_t n, const uint8_t*& bytes);
  bool Skip(size_t n);

  size_t Offset() const { return pos_; }
  size_t Remaining() const { return size_ - pos_; }
  bool AtEnd() const { return pos_ == size_; }
  const uint8_t* Position() const { return begin_ + pos_; }

 private:
  const uint8_t* begin_;
  size_t pos_;
  size_t size_;
};

inline uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace tv
