// Code-page conversion: the same results from the system (Windows, Wine) and
// from the host build's own tables.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "lib/text/CodePage.h"
#include "lib/text/String.h"

using tv::String;
using tvtest::Bytes;
using tvtest::U16;
using tvtest::W;

namespace {

// Converts text between bytes and UTF-16 in Windows-1252, UTF-8 and both UTF-16 byte orders, and
// checks mappings, round trips, replacement characters and failures. ToUtf16 and FromUtf16 write
// into the String passed first and report success, and the tests then read that String either as
// bytes or as UTF-16 units. Lengths are counted in units of the source: bytes going in, UTF-16
// units coming back. Characters outside ASCII are written as escapes, so the encoding of the
// source file plays no part.
TEST(CodePage1252, SpecialRangeMapsToTheWindowsCharacters) {
  // Entry i belongs to byte 0x80 + i. Five bytes have no character assigned, 0x81, 0x8D, 0x8F,
  // 0x90 and 0x9D, and they map to the control character with the same number.
  const char16_t expected[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
  };
  char bytes[32];
  for (int i = 0; i < 32; ++i) bytes[i] = char(0x80 + i);
  String wide;
  ASSERT_TRUE(tv::ToUtf16(wide, bytes, 32, tv::kCodePageWindows1252));
  ASSERT_EQ(wide.Chars(), 32);
  for (int i = 0; i < 32; ++i)
    EXPECT_EQ(uint16_t(wide.AtW(i)), uint16_t(expected[i])) << "byte 0x" << std::hex << 0x80 + i;
}

TEST(CodePage1252, EveryByteRoundTrips) {
  std::string all;
  // Byte 0 is left out, so byte b sits at index b - 1 and the text has 255 bytes.
  for (int b = 1; b < 256; ++b) all += char(b);
  String wide, back;
  ASSERT_TRUE(tv::ToUtf16(wide, all.data(), int32_t(all.size()), tv::kCodePageWindows1252));
  EXPECT_EQ(uint16_t(wide.AtW(0xE4 - 1)), 0xE4);  // Latin-1 above 0xA0 maps to itself
  ASSERT_TRUE(tv::FromUtf16(back, wide.w_str(), wide.Chars(), tv::kCodePageWindows1252));
  EXPECT_EQ(Bytes(back), all);
}

TEST(CodePage1252, CharactersWithoutEquivalentBecomeTheReplacement) {
  String out;
  // Neither the Chinese nor the Cyrillic character has a Windows-1252 byte or a near match, so
  // each becomes one replacement: "?" by default, or the text passed in.
  String wide = W(u"a\u4E2Db\u0416");
  ASSERT_TRUE(tv::FromUtf16(out, wide.w_str(), wide.Chars(), tv::kCodePageWindows1252));
  EXPECT_EQ(Bytes(out), "a?b?");
  ASSERT_TRUE(tv::FromUtf16(out, wide.w_str(), wide.Chars(), tv::kCodePageWindows1252, "#"));
  EXPECT_EQ(Bytes(out), "a#b#");
  String euro = W(u"\u20AC\u2122");
  EXPECT_EQ(Bytes(tv::FromUtf16(euro, tv::kCodePageWindows1252)), "\x80\x99");
}

TEST(CodePageUtf8, RoundTripIncludingSurrogatePairs) {
  // The literal is split because a hex escape takes in every hex digit that follows; "\x9F"
  // directly before "e" would be read as one longer escape.
  const char* utf8 =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC \xF0\x9D\x84\x9E";
  String wide;
  ASSERT_TRUE(tv::ToUtf16(wide, utf8, tv::kWholeText, tv::kCodePageUtf8));
  // The last four bytes, F0 9D 84 9E, become the two units D834 DD1E, which together are U+1D11E.
  EXPECT_EQ(U16(wide), u"Gr\u00FC\u00DFe \u20AC \U0001D11E");
  String back;
  ASSERT_TRUE(tv::FromUtf16(back, wide.w_str(), tv::kWholeText, tv::kCodePageUtf8));
  EXPECT_EQ(Bytes(back), utf8);
}

TEST(CodePageUtf8, InvalidBytesBecomeReplacementCharacters) {
  String wide;
  // 0xFF occurs in no well-formed UTF-8. It costs one U+FFFD, and decoding resumes at the next
  // byte, so the "b" survives.
  ASSERT_TRUE(tv::ToUtf16(wide,
                          "a\xFF"
                          "b",
                          3, tv::kCodePageUtf8));
  EXPECT_EQ(U16(wide), u"a\uFFFDb");
}

TEST(CodePageUtf16, CopiesAndSwaps) {
  // Four bytes make two units: 0x20 followed by 0x4E is 0x4E20 when the low byte comes first.
  const char le[] = {'A', 0, 0x20, 0x4E};
  String wide;
  ASSERT_TRUE(tv::ToUtf16(wide, le, 4, tv::kCodePageUtf16LE));
  EXPECT_EQ(U16(wide), u"A\u4E20");
  const char be[] = {0, 'A', 0x4E, 0x20};
  ASSERT_TRUE(tv::ToUtf16(wide, be, 4, tv::kCodePageUtf16BE));
  EXPECT_EQ(U16(wide), u"A\u4E20");
  String bytes;
  ASSERT_TRUE(tv::FromUtf16(bytes, wide.w_str(), wide.Chars(), tv::kCodePageUtf16LE));
  // The bytes contain zeros, so the expected string is built with an explicit length.
  EXPECT_EQ(Bytes(bytes), std::string(le, 4));
}

TEST(CodePage, EmptyInputSucceedsWithEmptyResult) {
  // Old text in the result shows that an empty conversion clears it. The check on RawData asks for
  // more than a length of zero: there must be no data pointer either.
  String out("stale");
  EXPECT_TRUE(tv::ToUtf16(out, "", tv::kWholeText, tv::kCodePageUtf8));
  EXPECT_EQ(out.RawData(), nullptr);
  out = "stale";
  EXPECT_TRUE(tv::FromUtf16(out, tvtest::WP(u""), tv::kWholeText, tv::kCodePageWindows1252));
  EXPECT_EQ(out.RawData(), nullptr);
}

TEST(CodePage, FailureEmptiesTheResult) {
  String out("stale");
  // No code page 12345 exists. The result must still be emptied, so a caller cannot mistake the
  // earlier text for converted text.
  EXPECT_FALSE(tv::ToUtf16(out, "x", 1, 12345));
  EXPECT_TRUE(out.IsEmpty());
  out = "stale";
  EXPECT_FALSE(tv::FromUtf16(out, tvtest::WP(u"x"), 1, 12345));
  EXPECT_TRUE(out.IsEmpty());
  // A negative length other than the whole-text marker is refused.
  EXPECT_FALSE(tv::ToUtf16(out, "x", -2, tv::kCodePageUtf8));
}

TEST(CodePage, ConvertingIntoTheSourceString) {
  String s("\x80 x");
  // The source pointer refers to the buffer of the result itself, so the conversion has to finish
  // reading before that buffer is replaced.
  ASSERT_TRUE(tv::ToUtf16(s, s.c_str(), s.Length(), tv::kCodePageWindows1252));
  EXPECT_EQ(U16(s), u"\u20AC x");
  ASSERT_TRUE(tv::FromUtf16(s, s.w_str(), s.Chars(), tv::kCodePageWindows1252));
  EXPECT_EQ(Bytes(s), "\x80 x");
}

TEST(CodePage, AnsiIsTheSystemCodePage) {
  // The comparison below holds only where the system's ANSI code page is 1252; elsewhere the test
  // is skipped.
  if (tv::AnsiCodePage() != tv::kCodePageWindows1252) GTEST_SKIP() << "ANSI code page " << tv::AnsiCodePage();
  String a, b;
  ASSERT_TRUE(tv::ToUtf16(a, "\x80\xE9", 2, tv::kCodePageAnsi));
  ASSERT_TRUE(tv::ToUtf16(b, "\x80\xE9", 2, tv::kCodePageWindows1252));
  EXPECT_TRUE(a == b);
}

TEST(CodePage1252, SystemExtras) {
  String out;
  // This character takes two UTF-16 units, and each unit is replaced separately, hence two
  // question marks.
  String pair = W(u"\U0001F600");
  ASSERT_TRUE(tv::FromUtf16(out, pair.w_str(), pair.Chars(), tv::kCodePageWindows1252));
  EXPECT_EQ(Bytes(out), "??") << "pair";
  // Letters outside the code page that have a close base letter become that letter instead of "?".
  String fit = W(u"\u0100\u0141");
  ASSERT_TRUE(tv::FromUtf16(out, fit.w_str(), fit.Chars(), tv::kCodePageWindows1252));
  EXPECT_EQ(Bytes(out), "AL") << "best fit";
  String decomposed = W(u"e\u0301");
  ASSERT_TRUE(tv::FromUtf16(out, decomposed.w_str(), decomposed.Chars(), tv::kCodePageWindows1252));
  EXPECT_EQ(Bytes(out), "\xE9") << "composed";
  // Asking to drop marks affects only those that cannot combine: e with U+0301 still becomes the
  // single byte 0xE9.
  ASSERT_TRUE(tv::FromUtf16(out, decomposed.w_str(), decomposed.Chars(), tv::kCodePageWindows1252, "?", true));
  EXPECT_EQ(Bytes(out), "\xE9") << "composed, marks dropped";
  String lone = W(u"x\u0301");
  ASSERT_TRUE(tv::FromUtf16(out, lone.w_str(), lone.Chars(), tv::kCodePageWindows1252));
  EXPECT_EQ(Bytes(out), "x\xB4") << "lone mark: its spacing form";
  ASSERT_TRUE(tv::FromUtf16(out, lone.w_str(), lone.Chars(), tv::kCodePageWindows1252, "?", true));
#ifdef _WIN32
  // Wine keeps a mark that cannot compose even when asked to drop it.
  EXPECT_TRUE(Bytes(out) == "x" || Bytes(out) == "x\xB4") << Bytes(out);
#else
  EXPECT_EQ(Bytes(out), "x") << "lone mark dropped";
#endif
  // Byte 0x80 is the euro sign, so U+0080 has no byte of its own and is replaced. Byte 0x81 is
  // unassigned and pairs with U+0081.
  String c1 = W(u"\u0080\u0081");
  ASSERT_TRUE(tv::FromUtf16(out, c1.w_str(), c1.Chars(), tv::kCodePageWindows1252));
  EXPECT_EQ(Bytes(out), "?\x81") << "C1";
  String surrogate = W(u"a");
  // The unit is appended by number because a string literal cannot spell a lone surrogate. It
  // leaves as EF BF BD, the UTF-8 form of U+FFFD.
  surrogate.AppendW(tv::WChar(0xD800));
  ASSERT_TRUE(tv::FromUtf16(out, surrogate.w_str(), surrogate.Chars(), tv::kCodePageUtf8));
  EXPECT_EQ(Bytes(out), "a\xEF\xBF\xBD") << "lone surrogate";
  // Seven bytes: E0 80, "a", ED A0 80, "b". After E0 the next byte must be at least A0, and after
  // ED at most 9F, so neither lead byte can join what follows, and the host build gives one U+FFFD
  // for each of the five bad bytes.
  ASSERT_TRUE(tv::ToUtf16(out,
                          "\xE0\x80"
                          "a\xED\xA0\x80"
                          "b",
                          7, tv::kCodePageUtf8));
#ifdef _WIN32
  // How many replacement characters an ill-formed sequence gives differs
  // between system versions; each gives at least one and loses no text.
  EXPECT_GE(out.Chars(), 4) << "ill-formed";
  EXPECT_EQ(uint16_t(out.AtW(0)), 0xFFFD);
  EXPECT_GT(out.FindCharW(u'a'), 0);
  EXPECT_EQ(out.LastCharW(), u'b');
#else
  // One U+FFFD for each maximal ill-formed part.
  EXPECT_EQ(U16(out), u"\uFFFD\uFFFDa\uFFFD\uFFFD\uFFFDb") << "ill-formed";
#endif
}

}  // namespace
