// Reading numbers from text.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "lib/text/CodePage.h"
#include "lib/text/String.h"

using tv::String;

namespace {

// One row holds the text, the cursor before the call, the expected number and the expected cursor.
// Where no number is read, the cursor must come back as it went in.
struct IntCase {
  const char* text;
  int32_t start;
  int32_t value;
  int32_t cursor;  // after the reading
};

class ParseInt : public ::testing::TestWithParam<IntCase> {};

// Each row runs through the 8-bit and the UTF-16 reader with the same expectations, so the wide
// cursor counts 16-bit units, not bytes.
TEST_P(ParseInt, BothFamilies) {
  const IntCase& c = GetParam();
  String s(c.text);
  int32_t cursor = c.start;
  EXPECT_EQ(s.ParseInt(&cursor), c.value);
  EXPECT_EQ(cursor, c.cursor);
  String w = tv::ToUtf16(s, tv::kCodePageWindows1252);
  // The first reading may have moved the cursor, so it is set back before the wide one.
  cursor = c.start;
  EXPECT_EQ(w.ParseIntW(&cursor), c.value);
  EXPECT_EQ(cursor, c.cursor);
}

// A sign counts only with a digit after it: "-" gives 0 and leaves the cursor at 0. A start at the
// end of the text or below zero gives INT32_MIN. "2147483648" wraps to that same value, so only
// the cursor (10, not unmoved) tells the two apart. 4294967297 is 2^32 + 1 and wraps to 1.
INSTANTIATE_TEST_SUITE_P(Cases, ParseInt,
                         ::testing::Values(IntCase{"-12abc", 0, -12, 3}, IntCase{"+7", 0, 7, 2},
                                           IntCase{"x42", 1, 42, 3}, IntCase{"abc", 0, 0, 0}, IntCase{"-", 0, 0, 0},
                                           IntCase{"12", 2, INT32_MIN, 2}, IntCase{"12", -1, INT32_MIN, -1},
                                           IntCase{"", 0, INT32_MIN, 0},
                                           // No overflow check: the reading wraps.
                                           IntCase{"4294967297", 0, 1, 10}, IntCase{"2147483648", 0, INT32_MIN, 10}));

// Leading blanks are not skipped, so "  5" reads as 0.
TEST(ParseNumbers, WithoutCursorStartsAtZero) {
  EXPECT_EQ(String("  5").ParseInt(), 0);
  EXPECT_EQ(String("99 bottles").ParseInt(), 99);
}

TEST(ParseNumbers, UnsignedSixtyFourBit) {
  int32_t cursor = 0;
  EXPECT_EQ(String("18446744073709551615x").ParseUInt64(&cursor), UINT64_MAX);
  EXPECT_EQ(cursor, 20);
  EXPECT_EQ(String("12345678901").ParseUInt64(), 12345678901ull);
  cursor = 3;
  EXPECT_EQ(String("123").ParseUInt64(&cursor), tv::kBadUInt64);
  // The unsigned reader takes no sign: it stops at '-' without a digit and yields 0, while a start
  // at the end of the text yields kBadUInt64.
  EXPECT_EQ(String("-1").ParseUInt64(), 0u);
  EXPECT_EQ(tvtest::W(u"77").ParseUInt64W(), 77u);
}

TEST(ParseNumbers, Hexadecimal) {
  int32_t cursor = 0;
  EXPECT_EQ(String("7fFFffff!").ParseHex(&cursor), 0x7FFFFFFFu);
  EXPECT_EQ(cursor, 8);
  EXPECT_EQ(String("DEADbeef").ParseHex(), 0xDEADBEEFu);
  // Text without a hex digit gives 0, but an empty string gives kBadHexNumber.
  EXPECT_EQ(String("g").ParseHex(), 0u);
  EXPECT_EQ(String().ParseHex(), tv::kBadHexNumber);
  EXPECT_EQ(tvtest::W(u"1A").ParseHexW(), 0x1Au);
}

// These readers look ahead for the next number instead of requiring it at the position. Position
// 11 is the 'x' of "px", and the search goes on to 2.5, which IntAt cuts to 2.
TEST(ParseNumbers, NumberAtAPosition) {
  String s("width: -40px, 2.5em");
  EXPECT_EQ(s.IntAt(), -40);
  EXPECT_EQ(s.IntAt(11), 2);
  EXPECT_EQ(s.Int64At(), -40);
  EXPECT_DOUBLE_EQ(s.DoubleAt(11), 2.5);
  EXPECT_DOUBLE_EQ(String("v .5").DoubleAt(), 0.5);
  EXPECT_EQ(String("none").IntAt(), 0);
  EXPECT_EQ(String("x 9000000000").Int64At(), 9000000000ll);
  String w = tvtest::W(u"= -3.25e2");
  EXPECT_EQ(w.IntAtW(), -3);
  EXPECT_DOUBLE_EQ(w.DoubleAtW(), -325.0);
}

}  // namespace
