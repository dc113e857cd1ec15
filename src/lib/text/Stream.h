// Binary stream readers for the installer's binary records.
//
// ByteReader holds the record-level reads; a source supplies ReadSome (and,
// when it can, an exact PeekByte). MemoryReader reads a memory block; the
// file layer derives its own reader over DiskFile.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lib/text/String.h"

namespace tv {

class ByteReader {
 public:
  virtual ~ByteReader() = default;

  // Exactly n bytes; n = 0 succeeds. A short read copies the bytes that are
  // there, zero-fills the rest of the buffer and fails.
  bool Read(void* buffer, int32_t n);
  bool ReadU8(uint8_t& value) { return Read(&value, 1); }
  bool ReadU16(uint16_t& value);  // little-endian
  bool ReadU32(uint32_t& value);
  bool ReadI32(int32_t& value);
  bool ReadU64(uint64_t& value);

  // Text after a little-endian byte count of 1, 2 or 4 bytes. A count of 0
  // gives the empty String; a negative 4-byte count fails; a failed body
  // read empties the String.
  bool ReadText8(String& out);
  bool ReadText16(String& out);
  bool ReadText32(String& out);
  // Zero-terminated 8-bit / UTF-16 text; the terminator is consumed, not
  // stored. False when the source ends before the terminator (the text read
  // so far is kept).
  bool ReadZeroText(String& out);
  bool ReadZeroTextW(String& out);
  // At most maxChars bytes: up to a zero (consumed, not stored), or up to and
  // including a line break (CR or LF, and a directly following LF or CR of the
  // other kind). False when nothing was left to read.
  bool ReadLine(String& out, int32_t maxChars);
  // n more bytes appended to out; on failure out is cut back to its former
  // length.
  bool ReadAppend(String& out, int32_t n);

 protected:
  // Copies up to n bytes and returns the count (short only at the end or on
  // a source error).
  virtual int32_t ReadSome(void* buffer, int32_t n) = 0;
  // The next byte without consuming it, -1 at the end. The default keeps one
  // byte of look-ahead in front of ReadSome.
  virtual int PeekByte();

 private:
  int32_t ReadWithLookahead(void* buffer, int32_t n);
  int lookahead_ = -1;
};

class MemoryReader : public ByteReader {
 public:
  MemoryReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

  size_t Position() const { return position_; }
  void SetPosition(size_t position) { position_ = position > size_ ? size_ : position; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return size_ - position_; }
  bool AtEnd() const { return position_ >= size_; }
  const uint8_t* Data() const { return data_; }

 protected:
  int32_t ReadSome(void* buffer, int32_t n) override;
  int PeekByte() override;

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

}  // namespace tv
