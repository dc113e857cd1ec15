// Formatting, line endings, byte-order marks, byte pairs and hex decoding.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "lib/text/String.h"

using tv::String;
using tvtest::Bytes;
using tvtest::U16;
using tvtest::W;
using tvtest::WP;

namespace {

// Checks the String operations that rewrite a text in place: formatting, line endings, byte pairs
// and hex decoding, along with the byte-order mark test. The same String type holds 8-bit or
// UTF-16 text, and the methods ending in W treat it as UTF-16. Bytes and U16 turn the result into
// a standard string for comparison, and tables of cases drive the line-ending and hex tests.
TEST(Format, ReplacesOrAppends) {
  String s("old");
  // 2.25 is exact in binary, so rounding to one decimal is a tie and goes to the even digit: 2.2,
  // filled with zeros to a width of five as 002.2.
  s.Format("%d-%s-%05.1f-%zu-%lld-%08X", -3, "x", 2.25, size_t(7), -9000000000ll, 0xBEEFu);
  EXPECT_EQ(Bytes(s), "-3-x-002.2-7--9000000000-0000BEEF");
  s.AppendFormat("|%c%%", 'z');
  EXPECT_EQ(Bytes(s), "-3-x-002.2-7--9000000000-0000BEEF|z%");
  EXPECT_EQ(Bytes(tv::StringPrintf("%s=%u", "n", 5u)), "n=5");
}

TEST(Format, ArgumentsMayPointIntoTheString) {
  String s("abc");
  // The argument is the string's own old text, so the result has to be complete before that text
  // is overwritten or released.
  s.Format("[%s]", s.c_str());
  EXPECT_EQ(Bytes(s), "[abc]");
  s.AppendFormat("%s", s.c_str());
  EXPECT_EQ(Bytes(s), "[abc][abc]");
}

TEST(Format, ResultIsCutAtTheLimit) {
  std::string big(70000, 'y');
  String s;
  s.Format("%s", big.c_str());
  // The limit counts characters without the terminator, which stands at index 65535.
  EXPECT_EQ(s.Length(), 65535);
  EXPECT_EQ(s.c_str()[65535], 0);
}

TEST(FormatW, WindowsMeaningOfConversionsEverywhere) {
  String s;
  // A plain %s or %c takes UTF-16 here, while %hs, %S and %hc take 8-bit text. The bytes 0x80 and
  // 0xE9 come out as U+20AC and U+00E9, as in Windows-1252.
  s.FormatW(WP(u"%s|%hs|%S|%c|%hc|%d|%5s|%-3s|%.2s|%x|%I64d|%zu|%ls|%%"), WP(u"w\u00E9"), "n\xE9", "\x80",
            tv::WChar(0x4E2D), 'q', -12, WP(u"ab"), WP(u"c"), WP(u"xyz"), 255u, 1ll << 40, size_t(3), WP(u"l"));
  EXPECT_EQ(U16(s), u"w\u00E9|n\u00E9|\u20AC|\u4E2D|q|-12|   ab|c  |xy|ff|1099511627776|3|l|%");
  // The cast gives the null pointer the type that %s reads from the argument list. The expected
  // tail is 15 units long.
  s.AppendFormatW(WP(u"-%u-%.3f-%s"), 7u, 0.5, static_cast<const tv::WChar*>(nullptr));
  EXPECT_EQ(U16(s).substr(U16(s).size() - 15), u"-7-0.500-(null)");
}

// The count is of line breaks rewritten, not of characters added: "\n\r" is one break and counts
// 1.
struct LineCase {
  std::string text;
  int32_t changed;
  std::string result;
};

class NormalizeLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(NormalizeLines, BothFamilies) {
  const LineCase& c = GetParam();
  String s(c.text.data(), int32_t(c.text.size()));
  EXPECT_EQ(s.NormalizeLineEndings(), c.changed);
  EXPECT_EQ(Bytes(s), c.result);
  // The cases are plain ASCII, so the way to UTF-16 and back changes nothing and both families can
  // share one expected text.
  String w = tv::ToUtf16(String(c.text.data(), int32_t(c.text.size())), tv::kCodePageWindows1252);
  EXPECT_EQ(w.NormalizeLineEndingsW(), c.changed);
  EXPECT_EQ(Bytes(tv::FromUtf16(w, tv::kCodePageWindows1252)), c.result);
}

// In "\r\r\n" the first '\r' stands alone and gains a '\n', while the pair after it stays, so one
// change is counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeLines,
    ::testing::Values(LineCase{"a\r\nb", 0, "a\r\nb"}, LineCase{"a\nb", 1, "a\r\nb"}, LineCase{"a\rb", 1, "a\r\nb"},
                      LineCase{"a\n\rb", 1, "a\r\nb"}, LineCase{"\n\n", 2, "\r\n\r\n"}, LineCase{"x\r", 1, "x\r\n"},
                      LineCase{"\r\r\n", 1, "\r\n\r\n"}, LineCase{"", 0, ""}, LineCase{"plain", 0, "plain"}));

// Either order of the two characters is one break, but the same character twice is two.
TEST(TrailingLineBreaks, PairsCountOnce) {
  EXPECT_EQ(String("a\r\n").TrailingLineBreaks(), 1);
  EXPECT_EQ(String("a\n\r").TrailingLineBreaks(), 1);
  EXPECT_EQ(String("a\r\n\r\n").TrailingLineBreaks(), 2);
  EXPECT_EQ(String("a\n\n").TrailingLineBreaks(), 2);
  EXPECT_EQ(String("a\r\r").TrailingLineBreaks(), 2);
  EXPECT_EQ(String("a").TrailingLineBreaks(), 0);
  EXPECT_EQ(W(u"a\r\n\n").TrailingLineBreaksW(), 2);
}

TEST(ByteOrderMark, FromTheFirstTwoBytes) {
  // The literal is split because the compiler would otherwise read the 'a' as a third hex digit of
  // \xFE.
  EXPECT_EQ(tv::ByteOrderMark("\xFF\xFE"
                              "a",
                              3),
            tv::kEncodingUtf16LE);
  EXPECT_EQ(tv::ByteOrderMark("\xFE\xFF", 2), tv::kEncodingUtf16BE);
  EXPECT_EQ(tv::ByteOrderMark("\xFF", 1), tv::kEncoding8Bit);
  // The UTF-8 mark is not told apart from other 8-bit text.
  EXPECT_EQ(tv::ByteOrderMark("\xEF\xBB\xBF", 3), tv::kEncoding8Bit);
  EXPECT_EQ(tv::ByteOrderMark(nullptr, 0), tv::kEncoding8Bit);
  EXPECT_EQ(String("\xFF\xFE").ByteOrderMark(), tv::kEncodingUtf16LE);
}

TEST(SwapBytePairs, OddLastByteStays) {
  String s("abcde");
  s.SwapBytePairs();
  EXPECT_EQ(Bytes(s), "badce");
}

// A result of 0 or more is the number of bytes decoded. An odd number of digits gives -1 and a
// character that is no hex digit gives -2, and both leave the text as it was.
struct HexCase {
  const char* text;
  int32_t result;
  std::string bytes;
};

class HexToBytes : public ::testing::TestWithParam<HexCase> {};

TEST_P(HexToBytes, Cases) {
  String s(GetParam().text);
  EXPECT_EQ(s.HexToBytes(), GetParam().result);
  EXPECT_EQ(Bytes(s), GetParam().bytes);
}

// The expected bytes need an explicit length, as the first one is zero and would end a C string.
INSTANTIATE_TEST_SUITE_P(Cases, HexToBytes,
                         ::testing::Values(HexCase{"00ff7Fa0", 4, std::string("\x00\xFF\x7F\xA0", 4)},
                                           HexCase{"abc", -1, "abc"}, HexCase{"0g", -2, "0g"}, HexCase{"", 0, ""}));

}  // namespace
