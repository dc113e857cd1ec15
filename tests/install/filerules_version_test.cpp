// Version texts: parsing and the newer-than order the version rule uses.
#include <gtest/gtest.h>

#include "payload/VersionText.h"

namespace tv {
namespace {

TEST(VersionTextTest, ParsesNumbersSuffixAndLeadingDot) {
  struct Case {
    const char* text;
    std::vector<uint64_t> numbers;
    char suffix;
  } cases[] = {
      {"1.4.2b", {1, 4, 2}, 'b'},
      {".5", {0, 5}, 0},
      {"v2.0", {2, 0}, 'v'},
      {"1a2B", {1, 2}, 'B'},  // a later letter replaces an earlier one
      {"1..2", {1, 2}, 0},    // a dot after the first number is skipped
      {"", {}, 0},
      {"-3_4", {3, 4}, 0},
      {"99999999999999999999999.1", {UINT64_MAX, 1}, 0},  // saturates, no overflow
  };
  for (const Case& c : cases) {
    ParsedVersion v = ParseVersionText(c.text);
    EXPECT_EQ(v.numbers, c.numbers) << c.text;
    EXPECT_EQ(v.suffix, c.suffix) << c.text;
  }
}

TEST(VersionTextTest, ComparesNumberByNumberThenLengthThenSuffix) {
  struct Case {
    const char* a;
    const char* b;
    int sign;  // of CompareVersionTexts(a, b)
  } cases[] = {
      {"1.10", "1.9", 1}, {"2.0", "2", 1},     {"2", "2.0", -1},    {"1.2b", "1.2a", 1},
      {"1.2a", "1.2", 1}, {"1.2", "1.2a", -1}, {"2.0", "2.0", 0},   {"1, 2, 3", "1.2.3", 0},
      {".5", "0.5", 0},   {"3", "10", -1},     {"1.0.0.1", "1", 1},
  };
  for (const Case& c : cases) {
    const int result = CompareVersionTexts(c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
  }
}

TEST(VersionTextTest, ResourceVersionLosesBlanksAndCommas) {
  EXPECT_STREQ(NormalizeResourceVersion("1, 2, 3, 4").c_str(), "1.2.3.4");
  EXPECT_STREQ(NormalizeResourceVersion(" 5,\t6\r\n").c_str(), "5.6");
  EXPECT_STREQ(NormalizeResourceVersion("").c_str(), "");
}

}  // namespace
}  // namespace tv
