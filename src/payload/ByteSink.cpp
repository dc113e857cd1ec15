/*
 * Appends fields to the buffer; the multi-byte writers lay values out low byte first and end in
 * Bytes.
 */
#include "payload/ByteSink.h"

#include <cstring>

namespace tv {

void ByteSink::U16(uint16_t value) {
  uint8_t b[2];
  StoreU16(b, value);
  Bytes(b, 2);
}

void ByteSink::U32(uint32_t value) {
  uint8_t b[4];
  StoreU32(b, value);
  Bytes(b, 4);
}

void ByteSink::U64(uint64_t value) {
  U32(static_cast<uint32_t>(value));
  U32(static_cast<uint32_t>(value >> 32));
}

void ByteSink::F64(double value) {
  static_assert(sizeof(double) == 8);
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  U64(bits);
}

void ByteSink::Bytes(const void* data, size_t size) {
  // Returns before touching the pointer, which may be null for empty data.
  if (size == 0) return;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), p, p + size);
}

void ByteSink::Text(std::string_view text) {
  Bytes(text.data(), text.size());
  U8(0);
}

void ByteSink::PatchU32(size_t offset, uint32_t value) {
  // A patch that does not fit wholly within the written bytes is dropped silently.
  if (offset > bytes_.size() || bytes_.size() - offset < 4) return;
  StoreU32(bytes_.data() + offset, value);
}

}  // namespace tv
