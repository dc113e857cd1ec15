// A growing byte buffer written field by field in little-endian order, never by copying
// structs, so the payload reads the same whatever the builder's host is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace tv {

class ByteSink {
 public:
  void U8(uint8_t value) { bytes_.push_back(value); }
  void U16(uint16_t value);
  void U32(uint32_t value);
  void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
  void U64(uint64_t value);
  void I64(int64_t value) { U64(static_cast<uint64_t>(value)); }
  // The IEEE-754 bits of the value, little-endian.
  void F64(double value);
  void Bytes(const void* data, size_t size);
  void Bytes(const std::vector<uint8_t>& data) { Bytes(data.data(), data.size()); }
  // The characters of the text followed by a NUL.
  void Text(std::string_view text);
  // Overwrites four bytes already written (a size or checksum known only later).
  void PatchU32(size_t offset, uint32_t value);

  size_t Size() const { return bytes_.size(); }
  const uint8_t* Data() const { return bytes_.data(); }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// Stores a value little-endian at p (four or two bytes).
inline void StoreU32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}
inline void StoreU16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace tv
