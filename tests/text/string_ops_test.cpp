// Searching, editing and comparing in both families of String.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "lib/text/String.h"

using tv::String;
using tvtest::Bytes;
using tvtest::U16;
using tvtest::W;
using tvtest::WP;

namespace {

// The option bits can be combined, and an expected value of -1 means not found.
struct FindCase {
  const char* text;
  const char* pattern;
  uint32_t options;
  int32_t start;
  int32_t expected;
};

class FindText : public ::testing::TestWithParam<FindCase> {};

// One expected index serves both families, so FindW must report 16-bit units and not byte offsets.
TEST_P(FindText, EightBitAndUtf16Agree) {
  const FindCase& c = GetParam();
  String s(c.text);
  EXPECT_EQ(s.Find(c.pattern, c.options, c.start), c.expected);
  String w = tv::ToUtf16(s, tv::kCodePageWindows1252);
  String p = tv::ToUtf16(String(c.pattern), tv::kCodePageWindows1252);
  EXPECT_EQ(w.FindW(p.w_str(), c.options, c.start), c.expected);
}

// With kFindBackward the start is still the lower bound: in "abcabc" a start of 4 excludes the
// match at 3 and gives -1. For whole words an underscore belongs to the word, so "cat_x" is passed
// over, and so do digits, so the "12" within "312" does not count. kFindSkipQuoted passes the
// comma at 2 inside the quotes and finds the one at 5.
INSTANTIATE_TEST_SUITE_P(
    Options, FindText,
    ::testing::Values(
        FindCase{"Hello World", "World", 0, 0, 6}, FindCase{"Hello World", "world", 0, 0, -1},
        FindCase{"Hello World", "world", tv::kFindIgnoreCase, 0, 6}, FindCase{"abcabc", "abc", 0, 1, 3},
        FindCase{"abcabc", "abc", tv::kFindBackward, 0, 3}, FindCase{"abcabc", "abc", tv::kFindBackward, 4, -1},
        FindCase{"category cat", "cat", tv::kFindWholeWord, 0, 9},
        FindCase{"cat_x cat", "cat", tv::kFindWholeWord, 0, 6}, FindCase{"cat", "cat", tv::kFindWholeWord, 0, 0},
        FindCase{"\"a,b\",c", ",", tv::kFindSkipQuoted, 0, 5}, FindCase{"\"a,b\",c", ",", 0, 0, 2},
        FindCase{"abc", "", 0, 0, -1}, FindCase{"ab", "abc", 0, 0, -1},
        // A pattern opening with a unit that has no case: the
        // search jumps from one such unit to the next.
        FindCase{"%x %InstallDIR% %installdir%", "%InstallDir%", tv::kFindIgnoreCase, 0, 3},
        FindCase{"%x %InstallDIR% %installdir%", "%InstallDir%", tv::kFindIgnoreCase, 4, 16},
        FindCase{"%x %InstallDIR% %installdir%", "%InstallDir%", tv::kFindIgnoreCase | tv::kFindBackward, 0, 16},
        FindCase{"%x %InstallDIR%", "%InstallDir%", 0, 0, -1}, FindCase{"%%%%a%", "%a%", tv::kFindIgnoreCase, 0, 3},
        FindCase{"ab%", "%", tv::kFindIgnoreCase, 0, 2}, FindCase{"ab%", "%a", 0, 0, -1},
        FindCase{"\"%A%\" %a%", "%a%", tv::kFindIgnoreCase | tv::kFindSkipQuoted, 0, 6},
        FindCase{"12 312", "12", tv::kFindIgnoreCase | tv::kFindWholeWord, 1, -1}));

// The end limit is exclusive and the whole pattern must lie before it. The 'X' at 5 is out of
// reach with an end of 5, while "bX" at 4 just fits an end of 6.
TEST(StringSearch, FindRespectsTheEndLimit) {
  String s("aaXbbX");
  EXPECT_EQ(s.Find("X", 0, 3), 5);
  EXPECT_EQ(s.Find("X", 0, 3, 5), -1);
  EXPECT_EQ(s.Find("bX", 0, 0, 6), 4);
}

TEST(StringSearch, FindCharOptions) {
  String s("a\"b,c\",D");
  EXPECT_EQ(s.FindChar(','), 3);
  EXPECT_EQ(s.FindChar(',', 0, tv::kFindSkipQuoted), 6);
  EXPECT_EQ(s.FindChar('d'), -1);
  EXPECT_EQ(s.FindChar('d', 0, tv::kFindIgnoreCase), 7);
  // With kFindLengthIfAbsent a miss returns the length, 8 here, instead of -1.
  EXPECT_EQ(s.FindChar('z', 0, tv::kFindLengthIfAbsent), 8);
  EXPECT_EQ(s.FindCharBackward(','), 6);
  // Here the position is the upper end of the search, unlike the start given to Find with
  // kFindBackward. From 5 down the first comma is at 3, and a position past the end, such as 100,
  // is cut to the text.
  EXPECT_EQ(s.FindCharBackward(',', 5), 3);
  EXPECT_EQ(s.FindCharBackward('a', 100), 0);
  EXPECT_EQ(String().FindChar('a'), -1);
  EXPECT_EQ(s.FindAny(",\""), 1);
  // Gives the first position whose character is not in the set: a, the quote and b are passed, and
  // the comma at 3 is the answer.
  EXPECT_EQ(s.FindNotIn("a\"b"), 3);
  EXPECT_EQ(s.FindNotIn("a\"b,cD"), -1);
  EXPECT_TRUE(s.Contains("c\","));
  EXPECT_FALSE(s.Contains('z'));
}

TEST(StringSearch, Utf16FoldingCoversLatin1) {
  String s = W(u"Stra\u00DFe \u00C4RGER \u0178");
  EXPECT_EQ(s.FindW(WP(u"\u00E4rger"), tv::kFindIgnoreCase), 7);
  // U+00FF has its capital at U+0178, outside Latin-1, so folding needs a special case for this
  // pair.
  EXPECT_EQ(s.FindCharW(tv::WChar(0xFF), 0, tv::kFindIgnoreCase), 13);
  EXPECT_EQ(s.FindCharW(u'x'), -1);
}

// The fourth argument limits the number of replacements and the fifth is the start position. The
// result is the count of replacements made.
TEST(StringEditing, ReplaceTextCountsAndLimits) {
  String s("a-b-c-d");
  EXPECT_EQ(s.ReplaceText("-", "+", 0, 2), 2);
  EXPECT_EQ(Bytes(s), "a+b+c-d");
  EXPECT_EQ(s.ReplaceText("+", "--"), 2);
  EXPECT_EQ(Bytes(s), "a--b--c-d");
  // The replacement is not searched again.
  EXPECT_EQ(s.ReplaceText("-", "-x-", 0, tv::kUnlimited, 4), 3);
  EXPECT_EQ(Bytes(s), "a--b-x--x-c-x-d");
  String t("One one ONE");
  EXPECT_TRUE(t.ReplaceFirst("one", "1", tv::kFindIgnoreCase));
  EXPECT_EQ(Bytes(t), "1 one ONE");
  EXPECT_EQ(t.ReplaceText("one", "2", tv::kFindIgnoreCase | tv::kFindWholeWord), 2);
  EXPECT_EQ(Bytes(t), "1 2 2");
  EXPECT_EQ(t.ReplaceText("", "x"), 0);
  // The pattern points into the string being edited. It must keep its value "ab" while the text
  // changes, or the second match would be lost.
  String self("abab");
  EXPECT_EQ(self.ReplaceText(self.c_str() + 2, "c"), 2);
  EXPECT_EQ(Bytes(self), "cc");
  String w = W(u"x.y.z");
  EXPECT_EQ(w.ReplaceTextW(WP(u"."), WP(u"::")), 2);
  EXPECT_EQ(U16(w), u"x::y::z");
}

// The third argument ignores case in the search. After the first call one 'x' stands in front, and
// the two 'A' that remain become 'y'.
TEST(StringEditing, ReplaceChar) {
  String s("aAbA");
  EXPECT_EQ(s.ReplaceChar('a', 'x'), 1);
  EXPECT_EQ(s.ReplaceChar('a', 'y', true), 2);
  EXPECT_EQ(Bytes(s), "xyby");
}

// The second argument limits how much of the prefix or suffix is used: "uXXX" with 1 compares and
// removes only the 'u'. A prefix longer than the text, such as "upper" against "up", does not
// match and removes nothing.
TEST(StringEditing, PrefixAndSuffix) {
  String s("Setup.EXE");
  EXPECT_FALSE(s.RemoveSuffix(".exe"));
  EXPECT_TRUE(s.RemoveSuffix(".exe", tv::kWholeText, true));
  EXPECT_EQ(Bytes(s), "Setup");
  EXPECT_TRUE(s.RemovePrefix("Set"));
  EXPECT_EQ(Bytes(s), "up");
  EXPECT_FALSE(s.RemovePrefix("upper"));
  EXPECT_TRUE(s.RemovePrefix("uXXX", 1));
  EXPECT_EQ(Bytes(s), "p");
  String w = W(u"C:\\Dir\\");
  EXPECT_TRUE(w.RemoveSuffixW(WP(u"\\")));
  EXPECT_TRUE(w.RemovePrefixW(WP(u"c:"), tv::kWholeText, true));
  EXPECT_EQ(U16(w), u"\\Dir");
}

TEST(StringEditing, TrimStripTruncate) {
  String s(" \t\r\nvalue \r\n");
  s.Trim();
  EXPECT_EQ(Bytes(s), "value");
  // Trimming a text of blanks alone leaves no characters, so the block is freed as with length
  // zero.
  String spaces("   ");
  spaces.Trim();
  EXPECT_EQ(spaces.RawData(), nullptr);
  String lead("0007");
  EXPECT_EQ(lead.StripLeading("0"), 3);
  EXPECT_EQ(Bytes(lead), "7");
  String path("a\\b\\c.txt");
  // With both flags set the cut falls behind the last backslash, which stays. Without them it
  // falls at the first one, which goes too.
  EXPECT_TRUE(path.TruncateAt('\\', true, true));
  EXPECT_EQ(Bytes(path), "a\\b\\");
  EXPECT_TRUE(path.TruncateAt('\\'));
  EXPECT_EQ(Bytes(path), "a");
  EXPECT_FALSE(path.TruncateAt('x'));
  String w = W(u"  x y  ");
  w.TrimW();
  EXPECT_EQ(U16(w), u"x y");
  EXPECT_TRUE(w.TruncateAtW(u' '));
  EXPECT_EQ(U16(w), u"x");
}

// AppendLine returns the string so that calls can be chained, and without text it adds just a line
// break. The IfMissing calls return true only when they added something.
TEST(StringEditing, AppendLineAndIfMissing) {
  String s;
  s.AppendLine("one").AppendLine();
  EXPECT_EQ(Bytes(s), "one\r\n\r\n");
  String p("C:\\dir");
  EXPECT_TRUE(p.AppendIfMissing('\\'));
  EXPECT_FALSE(p.AppendIfMissing('\\'));
  EXPECT_EQ(Bytes(p), "C:\\dir\\");
  String t("line");
  EXPECT_TRUE(t.AppendLineBreakIfMissing());
  EXPECT_FALSE(t.AppendLineBreakIfMissing());
  // A lone \n already counts as a line break, so no \r\n is added.
  String lf("x\n");
  EXPECT_FALSE(lf.AppendLineBreakIfMissing());
  String w = W(u"a");
  EXPECT_TRUE(w.AppendIfMissingW(u'\\'));
  EXPECT_TRUE(w.AppendLineBreakIfMissingW());
  EXPECT_EQ(U16(w), u"a\\\r\n");
}

TEST(StringCompare, EqualityAndOrder) {
  String s("abc");
  EXPECT_TRUE(s.Equal("abc"));
  EXPECT_FALSE(s.Equal("ab"));
  EXPECT_FALSE(s.Equal(""));
  EXPECT_TRUE(String().Equal(""));
  // A null pointer counts as empty text in this comparison.
  EXPECT_TRUE(String().Equal(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(s.EqualNoCase("ABC"));
  EXPECT_LT(s.Compare("abd"), 0);
  EXPECT_GT(s.Compare("ab"), 0);
  EXPECT_EQ(s.Compare("abc"), 0);
  EXPECT_LT(String("ABC").Compare("abc"), 0);
  EXPECT_EQ(String("ABC").CompareNoCase("abc"), 0);
  // Only ASCII letters fold; other bytes compare as they are.
  EXPECT_FALSE(String("\xC4").EqualNoCase("\xE4"));
  // Bytes compare as unsigned values: 0xE4 is above 'z' (0x7A), though it would be negative as a
  // signed char.
  EXPECT_GT(String("\xE4").Compare("z"), 0);
  EXPECT_LT(String("[").CompareNoCase("a"), 0);  // '[' below 'a' once 'A'..'Z' fold
}

TEST(StringCompare, Utf16) {
  String w = W(u"\u00C4bc");
  EXPECT_TRUE(w.EqualW(WP(u"\u00C4bc")));
  EXPECT_TRUE(w.EqualNoCaseW(WP(u"\u00E4BC")));
  EXPECT_FALSE(w.EqualW(WP(u"\u00C4b")));
  EXPECT_LT(W(u"abc").CompareW(WP(u"abd")), 0);
  EXPECT_EQ(W(u"abc").CompareNoCaseW(WP(u"ABC")), 0);
  EXPECT_LT(W(u"abc").CompareNoCaseW(WP(u"ABD")), 0);
  // When the texts agree up to the end of the shorter one, the longer one is greater.
  EXPECT_GT(W(u"abcd").CompareNoCaseW(WP(u"ABC")), 0);
}

// The result is the number of characters changed, not the length. "Hello" has 4 letters to raise,
// and "HELLO" then has 5 to lower. In the UTF-16 text 'z' is already small, so ToLowerW counts 3
// and ToUpperW then 4.
TEST(StringCase, AsciiOnlyIn8BitLatin1InUtf16) {
  String s("Hello \xC4");
  EXPECT_EQ(s.ToUpper(), 4);
  EXPECT_EQ(Bytes(s), "HELLO \xC4");
  EXPECT_EQ(s.ToLower(), 5);
  EXPECT_EQ(Bytes(s), "hello \xC4");
  String w = W(u"A\u00C4\u00D7\u0178z");
  EXPECT_EQ(w.ToLowerW(), 3);  // U+00D7 (multiplication sign) is no letter
  EXPECT_EQ(U16(w), u"a\u00E4\u00D7\u00FFz");
  EXPECT_EQ(w.ToUpperW(), 4);
  EXPECT_EQ(U16(w), u"A\u00C4\u00D7\u0178Z");
}

// The hooks are global to the process and replace the built-in tables. They must be reset before
// the test ends, or later tests that fold case would use them.
TEST(StringCase, HooksDecideBelowU10000) {
  EXPECT_EQ(tv::CharToLower(0x410), 0x410u);  // Cyrillic: not mapped by default
  tv::SetCharToLowerHook([](uint32_t c) -> uint32_t { return c == 0x410 ? 0x430 : c; });
  tv::SetCharIsLetterHook([](uint32_t c) { return c == 0x410; });
  EXPECT_EQ(tv::CharToLower(0x410), 0x430u);
  EXPECT_EQ(tv::CharToLower('A'), uint32_t('A'));  // the hook decides alone
  EXPECT_TRUE(tv::CharIsLetter(0x410));
  // 0x10410 has 0x410 in its low 16 bits, so this would match the hook if the code point were cut
  // to 16 bits.
  EXPECT_FALSE(tv::CharIsLetter(0x10410));
  EXPECT_EQ(tv::CharToLower(0x10400), 0x10400u);
  // A null hook brings the built-in mapping back, so 'A' folds again.
  tv::SetCharToLowerHook(nullptr);
  tv::SetCharIsLetterHook(nullptr);
  EXPECT_EQ(tv::CharToLower('A'), uint32_t('a'));
  EXPECT_TRUE(tv::CharIsLower(0xFF));
  // U+00F7 is the division sign. It lies among the small Latin-1 letters but is not one itself.
  EXPECT_FALSE(tv::CharIsLower(0xF7));
}

// A start equal to the length gives an empty string, and leaving out the count takes the rest of
// the text. SubstringW counts both arguments in 16-bit units.
TEST(StringSubstring, Bounds) {
  String s("abcdef");
  EXPECT_EQ(Bytes(s.Substring(2, 3)), "cde");
  EXPECT_EQ(Bytes(s.Substring(4)), "ef");
  EXPECT_TRUE(s.Substring(6).IsEmpty());
  EXPECT_EQ(U16(W(u"abcdef").SubstringW(1, 2)), u"bc");
}

}  // namespace
