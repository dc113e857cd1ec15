// Record-level reads over a byte source.
#include "lib/text/Stream.h"

#include <cstring>

namespace tv {

// Builds numbers and texts from whatever bytes a source's ReadSome supplies. A byte fetched early
// by PeekByte waits in lookahead_, where -1 means none, and ReadWithLookahead hands it out first.
// The record reads therefore go through that method; calling ReadSome directly would deliver the
// peeked byte out of order. A failed peek stores nothing, so the next one asks the source again.
int ByteReader::PeekByte() {
  if (lookahead_ < 0) {
    uint8_t b;
    if (ReadSome(&b, 1) != 1) return -1;
    lookahead_ = b;
  }
  return lookahead_;
}

int32_t ByteReader::ReadWithLookahead(void* buffer, int32_t n) {
  auto* out = static_cast<uint8_t*>(buffer);
  int32_t got = 0;
  if (n > 0 && lookahead_ >= 0) {
    out[0] = uint8_t(lookahead_);
    lookahead_ = -1;
    got = 1;
  }
  // A short count does not end the read; only 0 or less from ReadSome does.
  while (got < n) {
    int32_t m = ReadSome(out + got, n - got);
    if (m <= 0) break;
    got += m;
  }
  return got;
}

bool ByteReader::Read(void* buffer, int32_t n) {
  // A negative n fails without touching the buffer, so the zero fill below does not apply to it.
  if (n <= 0) return n == 0;
  int32_t got = ReadWithLookahead(buffer, n);
  if (got < n) {
    std::memset(static_cast<uint8_t*>(buffer) + got, 0, size_t(n - got));
    return false;
  }
  return true;
}

bool ByteReader::ReadU16(uint16_t& value) {
  uint8_t b[2];
  bool ok = Read(b, 2);
  // Read zero-fills what is missing, so value is defined even on failure: bytes 34 12 give 0x1234,
  // a lone 34 gives 0x0034 and false.
  value = uint16_t(b[0] | b[1] << 8);
  return ok;
}

bool ByteReader::ReadU32(uint32_t& value) {
  uint8_t b[4];
  bool ok = Read(b, 4);
  value = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
  return ok;
}

bool ByteReader::ReadI32(int32_t& value) {
  uint32_t u;
  bool ok = ReadU32(u);
  value = static_cast<int32_t>(u);
  return ok;
}

bool ByteReader::ReadU64(uint64_t& value) {
  uint32_t lo, hi;
  bool ok = ReadU32(lo);
  // The read stands before && so that hi is filled even when lo already failed.
  ok = ReadU32(hi) && ok;
  value = uint64_t(hi) << 32 | lo;
  return ok;
}

bool ByteReader::ReadAppend(String& out, int32_t n) {
  if (n < 0) return false;
  int32_t old = out.Length();
  // Grows by what actually arrives, so a damaged length field costs no more
  // memory than the source holds.
  constexpr int32_t kChunk = 64 * 1024;
  int32_t done = 0;
  while (done < n) {
    // A count of 100,000 is read as 65,536 and then 34,464 bytes.
    int32_t part = n - done < kChunk ? n - done : kChunk;
    int32_t at = out.Length();
    out.SetLength(at + part);
    int32_t got = ReadWithLookahead(out.Buffer() + at, part);
    done += got;
    if (got < part) {
      // Only out is restored; the bytes already taken from the source stay consumed.
      out.SetLength(old);
      return false;
    }
  }
  return true;
}

bool ByteReader::ReadText8(String& out) {
  uint8_t n;
  out.Clear();
  if (!ReadU8(n)) return false;
  return ReadAppend(out, n) || (out.Clear(), false);
}

bool ByteReader::ReadText16(String& out) {
  uint16_t n;
  out.Clear();
  if (!ReadU16(n)) return false;
  return ReadAppend(out, n) || (out.Clear(), false);
}

bool ByteReader::ReadText32(String& out) {
  int32_t n;
  out.Clear();
  if (!ReadI32(n) || n < 0) return false;
  return ReadAppend(out, n) || (out.Clear(), false);
}

bool ByteReader::ReadZeroText(String& out) {
  out.Clear();
  for (;;) {
    uint8_t b;
    if (ReadWithLookahead(&b, 1) != 1) return false;
    if (b == 0) return true;
    out.Append(char(b));
  }
}

bool ByteReader::ReadZeroTextW(String& out) {
  out.Clear();
  for (;;) {
    uint8_t b[2];
    // Reads in pairs, so the zero half of 41 00 does not end the text. A single last byte is
    // consumed but not stored.
    if (ReadWithLookahead(b, 2) != 2) return false;
    if (b[0] == 0 && b[1] == 0) return true;
    out.Append(b, 2);
  }
}

bool ByteReader::ReadLine(String& out, int32_t maxChars) {
  out.Clear();
  // Separates the end of the source (false) from an empty line, where a leading zero byte gives
  // true with empty text.
  if (PeekByte() < 0) return false;
  while (out.Length() < maxChars) {
    int c = PeekByte();
    if (c < 0) break;
    uint8_t b = uint8_t(c);
    ReadWithLookahead(&b, 1);
    if (b == 0) break;
    out.Append(char(b));
    if (b == '\r' || b == '\n') {
      int next = PeekByte();
      // The second half of a break is taken only if it still fits: "ab" CR LF with maxChars 3
      // yields "ab" CR, and the LF becomes the next line.
      if (out.Length() < maxChars && ((b == '\r' && next == '\n') || (b == '\n' && next == '\r'))) {
        uint8_t partner;
        ReadWithLookahead(&partner, 1);
        out.Append(char(partner));
      }
      break;
    }
  }
  return true;
}

int32_t MemoryReader::ReadSome(void* buffer, int32_t n) {
  if (n <= 0 || position_ >= size_) return 0;
  size_t count = size_ - position_;
  if (count > size_t(n)) count = size_t(n);
  std::memcpy(buffer, data_ + position_, count);
  position_ += count;
  return int32_t(count);
}

// Peeks in place, so lookahead_ stays unused here and Position() is exact after a peek.
int MemoryReader::PeekByte() { return position_ < size_ ? data_[position_] : -1; }

}  // namespace tv
