// The binary stream readers over a memory block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestSupport.h"
#include "lib/text/Stream.h"

using tv::MemoryReader;
using tv::String;
using tvtest::Bytes;

namespace {

// Each caller passes a named local string declared before the reader, so the bytes outlive it.
MemoryReader Over(const std::string& bytes) { return MemoryReader(bytes.data(), bytes.size()); }

// A literal with its embedded zero bytes.
#define BYTES(literal) std::string(literal, sizeof(literal) - 1)

// Asking for 5 bytes when 3 remain copies "abc", fills the other 2 with zeros and returns false.
// The sixth byte keeps its 'X', which shows that nothing is written past the requested size.
TEST(MemoryReader, ShortReadZeroFillsAndFails) {
  std::string data("abc");
  MemoryReader r = Over(data);
  char buffer[6];
  std::memset(buffer, 'X', sizeof buffer);
  EXPECT_TRUE(r.Read(buffer, 0));
  EXPECT_FALSE(r.Read(buffer, 5));
  EXPECT_EQ(std::string(buffer, 6), std::string("abc\0\0X", 6));
  EXPECT_TRUE(r.AtEnd());
  // A failed number read overwrites the old 7 with 0, so a caller does not keep a stale value.
  uint32_t v = 7;
  EXPECT_FALSE(r.ReadU32(v));
  EXPECT_EQ(v, 0u);
}

// The 32-bit value starts at offset 2, so the reader must not depend on aligned data. Bytes 03 04
// 05 06 give 0x06050403.
TEST(MemoryReader, LittleEndianNumbers) {
  std::string data = BYTES("\x01\x02\x03\x04\x05\x06\xFF\xFF\xFF\xFF");
  MemoryReader r = Over(data);
  uint16_t a;
  uint32_t b;
  int32_t c;
  ASSERT_TRUE(r.ReadU16(a));
  ASSERT_TRUE(r.ReadU32(b));
  ASSERT_TRUE(r.ReadI32(c));
  EXPECT_EQ(a, 0x0201);
  EXPECT_EQ(b, 0x06050403u);
  EXPECT_EQ(c, -1);
}

// The length prefix takes 1, 2 or 4 bytes, low byte first, and counts only the body. The data ends
// with a prefix of 1 that has no body.
TEST(MemoryReader, LengthPrefixedTexts) {
  std::string data = BYTES(
      "\x03"
      "abc"
      "\x02\x00"
      "de"
      "\x00\x00\x00\x00"
      "\x01");
  MemoryReader r = Over(data);
  String s;
  ASSERT_TRUE(r.ReadText8(s));
  EXPECT_EQ(Bytes(s), "abc");
  ASSERT_TRUE(r.ReadText16(s));
  EXPECT_EQ(Bytes(s), "de");
  // A length of zero is a success and replaces the earlier "de" with an empty string that has no
  // block.
  ASSERT_TRUE(r.ReadText32(s));
  EXPECT_EQ(s.RawData(), nullptr);
  s = "stale";
  EXPECT_FALSE(r.ReadText8(s));  // length 1, no body
  EXPECT_TRUE(s.IsEmpty());
}

// Four FF bytes are -1 as a signed length. The failure also has to clear the old text in the
// target.
TEST(MemoryReader, NegativeOrOversizedLengthFails) {
  std::string negative = BYTES(
      "\xFF\xFF\xFF\xFF"
      "abc");
  MemoryReader r = Over(negative);
  String s("stale");
  EXPECT_FALSE(r.ReadText32(s));
  EXPECT_TRUE(s.IsEmpty());
  // A damaged length far beyond the data fails without reserving it.
  std::string huge = BYTES(
      "\xFF\xFF\xFF\x7F"
      "abc");
  MemoryReader h = Over(huge);
  EXPECT_FALSE(h.ReadText32(s));
  EXPECT_TRUE(s.IsEmpty());
  // The failed read has used up the three bytes that were left.
  EXPECT_TRUE(h.AtEnd());
}

// The 16-bit text ends at a zero unit, not a zero byte: w\0 and \xE9\0 are characters and the last
// two zeros end it. That uses up all 14 bytes, so the next read fails.
TEST(MemoryReader, ZeroTerminatedTexts) {
  std::string data = BYTES(
      "one\0two\0"
      "w\0\xE9\0\0\0");
  MemoryReader r = Over(data);
  String s;
  ASSERT_TRUE(r.ReadZeroText(s));
  EXPECT_EQ(Bytes(s), "one");
  ASSERT_TRUE(r.ReadZeroText(s));
  EXPECT_EQ(Bytes(s), "two");
  ASSERT_TRUE(r.ReadZeroTextW(s));
  EXPECT_EQ(tvtest::U16(s), u"w\u00E9");
  EXPECT_FALSE(r.ReadZeroText(s));
}

// A line keeps its break, and both \r\n and \n\r count as one break. A zero byte also ends a line
// but is dropped, as "d" shows. With a limit of 4, "longer line" comes out as "long", "er l" and
// "ine".
TEST(MemoryReader, Lines) {
  std::string data = BYTES("a\r\nb\n\rc\rd\0e\nlonger line");
  MemoryReader r = Over(data);
  String s;
  const char* expected[] = {"a\r\n", "b\n\r", "c\r", "d", "e\n", "long", "er l", "ine"};
  for (const char* line : expected) {
    ASSERT_TRUE(r.ReadLine(s, 4)) << line;
    EXPECT_EQ(Bytes(s), line);
  }
  EXPECT_FALSE(r.ReadLine(s, 4));
  // The partner of a line break does not exceed the limit.
  std::string pair("ab\r\n");
  MemoryReader p = Over(pair);
  ASSERT_TRUE(p.ReadLine(s, 3));
  EXPECT_EQ(Bytes(s), "ab\r");
}

// Only 'z' is left for the second read of 2 bytes. The string returns to its length before the
// call, so no partial data stays behind.
TEST(MemoryReader, ReadAppendCutsBackOnFailure) {
  std::string data("xyz");
  MemoryReader r = Over(data);
  String s("pre");
  ASSERT_TRUE(r.ReadAppend(s, 2));
  EXPECT_EQ(Bytes(s), "prexy");
  EXPECT_FALSE(r.ReadAppend(s, 2));
  EXPECT_EQ(Bytes(s), "prexy");
}

}  // namespace
