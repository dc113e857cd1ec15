// Tokenize with every option bit, in both families.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "lib/text/Array.h"
#include "lib/text/CodePage.h"

using tv::Array;
using tv::String;

namespace {

// The text is a std::string because some rows contain zero bytes, which a C string could not
// carry. The delimiters are a C string, so splitting at zero needs its own option.
struct TokenCase {
  const char* name;
  std::string text;
  const char* delimiters;
  uint32_t options;
  std::vector<std::string> pieces;
};

// Lets googletest print the row's name in a failure message instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& os, const TokenCase& c) { return os << c.name; }

std::vector<std::string> Pieces(const Array& a) {
  std::vector<std::string> out;
  for (const String& s : a) out.push_back(tvtest::Bytes(s));
  return out;
}

class Tokenize : public ::testing::TestWithParam<TokenCase> {};

// The length is passed explicitly, or a row like "a\0b,c" would end at its first zero byte. The
// returned count must agree with the pieces stored.
TEST_P(Tokenize, EightBit) {
  const TokenCase& c = GetParam();
  String text(c.text.data(), int32_t(c.text.size()));
  Array out;
  int32_t n = text.Tokenize(out, c.delimiters, c.options);
  EXPECT_EQ(Pieces(out), c.pieces);
  EXPECT_EQ(n, int32_t(c.pieces.size()));
}

// Text and delimiters are widened, and each piece is converted back before the comparison, so both
// families are held to one list of results.
TEST_P(Tokenize, Utf16GivesTheSamePieces) {
  const TokenCase& c = GetParam();
  String text = tv::ToUtf16(String(c.text.data(), int32_t(c.text.size())), tv::kCodePageWindows1252);
  String delimiters = tv::ToUtf16(String(c.delimiters), tv::kCodePageWindows1252);
  Array out;
  int32_t n = text.TokenizeW(out, delimiters.w_str(), c.options);
  std::vector<std::string> pieces;
  for (const String& s : out) pieces.push_back(tvtest::Bytes(tv::FromUtf16(s, tv::kCodePageWindows1252)));
  EXPECT_EQ(pieces, c.pieces);
  EXPECT_EQ(n, int32_t(c.pieces.size()));
}

using V = std::vector<std::string>;

// A piece behind a trailing delimiter counts as empty, so "a,,b," gives four pieces with
// kTokKeepEmpty, yet an empty text gives none. A doubled delimiter is text and stays doubled: in
// "a,,,b" the first two commas form a pair and the third separates, giving "a,," and "b". Removing
// quotes takes off one pair, and with kTokTrim the inside is trimmed again, so " a " within quotes
// becomes "a". Undoubling works only together with kTokUnquote.
INSTANTIATE_TEST_SUITE_P(
    Options, Tokenize,
    ::testing::Values(
        TokenCase{"DropsEmptyPieces", "a,,b,", ",", 0, V{"a", "b"}},
        TokenCase{"KeepEmpty", "a,,b,", ",", tv::kTokKeepEmpty, V{"a", "", "b", ""}},
        TokenCase{"KeepEmptyLeading", ",a", ",", tv::kTokKeepEmpty, V{"", "a"}},
        TokenCase{"EmptyText", "", ",", tv::kTokKeepEmpty, V{}},
        TokenCase{"SeveralDelimiters", "a;b c", "; ", 0, V{"a", "b", "c"}},
        TokenCase{"ZeroNotASeparatorByDefault", std::string("a\0b,c", 5), ",", 0, V{std::string("a\0b", 3), "c"}},
        TokenCase{"ZeroSeparates", std::string("a\0b,c", 5), ",", tv::kTokZeroSeparates, V{"a", "b", "c"}},
        TokenCase{"ZeroBelongsToNeither", std::string("a\0b", 3), "", tv::kTokZeroSeparates | tv::kTokKeepDelimiter,
                  V{"a", "b"}},
        TokenCase{"Lines", "one\r\ntwo\nthree\rfour\n\rfive", "", tv::kTokLines,
                  V{"one", "two", "three", "four", "five"}},
        TokenCase{"LinesEmptyLineKept", "a\r\n\r\nb", "", tv::kTokLines | tv::kTokKeepEmpty, V{"a", "", "b"}},
        TokenCase{"LinesKeepDelimiter", "a\r\nb\n", "", tv::kTokLines | tv::kTokKeepDelimiter, V{"a\r\n", "b\n"}},
        TokenCase{"Trim", " a , b ,  ", ",", tv::kTokTrim, V{"a", "b"}},
        TokenCase{"TrimKeepEmpty", " a , ", ",", tv::kTokTrim | tv::kTokKeepEmpty, V{"a", ""}},
        TokenCase{"QuotesProtect", "x,\"y,z\"", ",", tv::kTokQuotes, V{"x", "\"y,z\""}},
        TokenCase{"QuotesIgnoredWithoutOption", "x,\"y,z\"", ",", 0, V{"x", "\"y", "z\""}},
        TokenCase{"Unquote", "x,\"y,z\"", ",", tv::kTokQuotes | tv::kTokUnquote, V{"x", "y,z"}},
        TokenCase{"UnquoteTrimsAgain", " \" a \" ", ",", tv::kTokTrim | tv::kTokUnquote, V{"a"}},
        TokenCase{"UnquoteOnePairOnly", "\"\"a\"\"", ",", tv::kTokUnquote, V{"\"a\""}},
        TokenCase{"UndoubleQuotes", "\"say \"\"hi\"\"\",b", ",",
                  tv::kTokQuotes | tv::kTokUnquote | tv::kTokUndoubleQuotes, V{"say \"hi\"", "b"}},
        TokenCase{"UndoubleNeedsUnquote", "a\"\"b", ",", tv::kTokUndoubleQuotes, V{"a\"\"b"}},
        TokenCase{"KeepDelimiter", "a,b;c", ",;", tv::kTokKeepDelimiter, V{"a,", "b;", "c"}},
        TokenCase{"DoubledDelimiter", "a,,b,c", ",", tv::kTokDoubledDelimiter, V{"a,,b", "c"}},
        TokenCase{"DoubledDelimiterTwice", "a,,,b", ",", tv::kTokDoubledDelimiter, V{"a,,", "b"}},
        TokenCase{"Backslash", "a\\,b,c", ",", tv::kTokBackslash, V{"a\\,b", "c"}},
        TokenCase{"BackslashInQuotes", "\"a\\\",b\",c", ",", tv::kTokBackslash | tv::kTokQuotes, V{"\"a\\\",b\"", "c"}},
        TokenCase{"BackslashLast", "a\\", ",", tv::kTokBackslash, V{"a\\"}}),
    [](const ::testing::TestParamInfo<TokenCase>& info) { return std::string(info.param.name); });

// Tokenize adds to what the array holds, so one kept text and two pieces make 3. Split replaces
// the contents, which leaves 2.
TEST(TokenizeSink, AppendsToTheCollection) {
  Array out;
  out.Append("kept");
  EXPECT_EQ(String("p q").Tokenize(out, " "), 2);
  EXPECT_EQ(out.Count(), 3);
  EXPECT_EQ(out.Split(String("x|y"), "|"), 2);
  EXPECT_EQ(out.Count(), 2);
  EXPECT_EQ(tvtest::Bytes(out.Join("+")), "x+y");
}

// The lambda captures nothing, so it can serve as a plain function pointer, and the vector reaches
// it through the context argument. The result counts the pieces handed over.
TEST(TokenizeSink, Callback) {
  std::vector<std::string> seen;
  int32_t n = String("1 2 3").Tokenize(
      [](void* context, String& piece) {
        static_cast<std::vector<std::string>*>(context)->push_back(tvtest::Bytes(piece));
      },
      &seen, " ");
  EXPECT_EQ(n, 3);
  EXPECT_EQ(seen, (V{"1", "2", "3"}));
}

}  // namespace
