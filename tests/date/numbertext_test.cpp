// Byte sizes, time spans, numbers and ordinals in words.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "lib/date/NumberText.h"

namespace tv {
namespace {

struct SizeCase {
  uint64_t bytes;
  const char* text;
};

// Units step by 1024, and the unit is chosen before rounding to two decimals. So 1048575 bytes,
// one short of a megabyte, stay in KB: 1023.999 rounds up to "1024.00 KB" instead of moving on to
// "1.00 MB".
TEST(NumberText, ByteSizes) {
  constexpr SizeCase kCases[] = {
      {0, "0 bytes"},
      {1023, "1023 bytes"},
      {1024, "1.00 KB"},
      {1536, "1.50 KB"},
      {1048575, "1024.00 KB"},
      {1048576, "1.00 MB"},
      {1073741823, "1024.00 MB"},
      {1073741824, "1.00 GB"},
      {(uint64_t{1} << 40) - 1, "1024.00 GB"},
      {uint64_t{1} << 40, "1.00 TB"},
      {(uint64_t{5} << 40) + (uint64_t{1} << 39), "5.50 TB"},
  };
  for (const SizeCase& c : kCases) {
    EXPECT_STREQ(ByteSizeText(c.bytes).c_str(), c.text) << c.bytes;
  }
}

struct SpanCase {
  int64_t seconds;
  const char* text;
};

// Two neighbouring units are shown and the rest is dropped, not rounded. Plain seconds run to 99,
// so 100 becomes 1 minute and 40 seconds. Hours last through 1,440 whole minutes: 86459 seconds
// are still 1,440 minutes and read "24 hours", while 86460 make 1,441 and switch to "1 day, 0
// hours".
TEST(NumberText, TimeSpans) {
  constexpr SpanCase kCases[] = {
      {0, "0 seconds"},
      {99, "99 seconds"},
      {100, "1 minute, 40 seconds"},
      {120, "2 minutes, 0 seconds"},
      {3599, "59 minutes, 59 seconds"},
      {3600, "1 hour, 0 minutes"},
      {3660, "1 hour, 1 minutes"},  // the second unit is always plural
      {7200, "2 hours, 0 minutes"},
      {86400, "24 hours, 0 minutes"},  // up to 1,440 minutes
      {86459, "24 hours, 0 minutes"},
      {86460, "1 day, 0 hours"},
      {2 * 86400 + 3 * 3600, "2 days, 3 hours"},
      {int64_t{1000} * 86400, "1000 days, 0 hours"},
  };
  for (const SpanCase& c : kCases) {
    EXPECT_STREQ(TimeSpanText(c.seconds).c_str(), c.text) << c.seconds;
  }
}

// Shared by the integer, year and ordinal tests.
struct WordsCase {
  int64_t number;
  const char* words;
};

// Million is the largest group name, so larger numbers nest it: 1000000000 is a thousand millions.
// INT64_MIN therefore begins with "Nine Million", as dividing its magnitude by a million three
// times leaves 9.
TEST(NumberText, IntegersInWords) {
  constexpr WordsCase kCases[] = {
      {0, "Zero"},
      {7, "Seven"},
      {13, "Thirteen"},
      {19, "Nineteen"},
      {20, "Twenty"},
      {21, "Twenty One"},
      {99, "Ninety Nine"},
      {100, "One Hundred"},
      {101, "One Hundred One"},
      {999, "Nine Hundred Ninety Nine"},
      {1000, "One Thousand"},
      {1205, "One Thousand Two Hundred Five"},
      {40017, "Forty Thousand Seventeen"},
      {1000000, "One Million"},
      {2500300, "Two Million Five Hundred Thousand Three Hundred"},
      {1000000000, "One Thousand Million"},
      {-5, "Negative Five"},
      {-1100, "Negative One Thousand One Hundred"},
  };
  for (const WordsCase& c : kCases) {
    EXPECT_STREQ(NumberToWords(c.number).c_str(), c.words) << c.number;
  }
  // The most negative number has no positive counterpart in 64 bits.
  EXPECT_TRUE(NumberToWords(INT64_MIN).StartsWith("Negative Nine Million"));
}

struct FractionCase {
  double value;
  FractionStyle style;
  const char* words;
};

TEST(NumberText, Fractions) {
  const FractionCase kCases[] = {
      {12.0, FractionStyle::kCents, "Twelve and No/100"},
      {12.34, FractionStyle::kCents, "Twelve and 34/100"},
      {12.05, FractionStyle::kCents, "Twelve and 5/100"},
      {1.999, FractionStyle::kCents, "Two and No/100"},  // rounded as a whole
      {-3.5, FractionStyle::kCents, "Negative Three and 50/100"},
      {2.125, FractionStyle::kEighths, "Two and One Eighth"},
      {2.25, FractionStyle::kEighths, "Two and One Fourth"},
      {2.375, FractionStyle::kEighths, "Two and Three Eighths"},
      {2.5, FractionStyle::kEighths, "Two and One Half"},
      {2.625, FractionStyle::kEighths, "Two and Five Eighths"},
      {2.75, FractionStyle::kEighths, "Two and Three Fourths"},
      {2.875, FractionStyle::kEighths, "Two and Seven Eighths"},
      {2.333, FractionStyle::kEighths, "Two and 333/1000"},
      {2.0, FractionStyle::kEighths, "Two"},
      {3.125, FractionStyle::kDecimals, "Three Point One Two Five"},
      {3.5, FractionStyle::kDecimals, "Three Point Five"},
      {3.05, FractionStyle::kDecimals, "Three Point Zero Five"},
      {3.0, FractionStyle::kDecimals, "Three"},
      {0.25, FractionStyle::kDecimals, "Zero Point Two Five"},
      {7.9, FractionStyle::kNone, "Seven"},
  };
  for (const FractionCase& c : kCases) {
    EXPECT_STREQ(NumberToWords(c.value, c.style).c_str(), c.words) << c.value;
  }
  // Values without a 64-bit integer part give an empty string: infinity, and 1e30, far above the
  // limit of about 9.2e18.
  EXPECT_TRUE(NumberToWords(std::numeric_limits<double>::infinity(), FractionStyle::kCents).IsEmpty());
  EXPECT_TRUE(NumberToWords(1e30, FractionStyle::kNone).IsEmpty());
}

// Years are read as two pairs of digits: 1066 is 10 and 66, and 1905 takes "Oh" for the zero. When
// the hundreds digit is zero and the last pair is below ten, as in 2005 or 1001, the plain number
// is used; 2010 is paired again.
TEST(NumberText, YearsInWords) {
  constexpr WordsCase kCases[] = {
      {1999, "Nineteen Ninety Nine"}, {1905, "Nineteen Oh Five"},
      {2010, "Twenty Ten"},           {2026, "Twenty Twenty Six"},
      {2000, "Two Thousand"},         {2005, "Two Thousand Five"},
      {1900, "Nineteen Hundred"},     {1066, "Ten Sixty Six"},
      {1001, "One Thousand One"},     {101, "One Oh One"},
      {100, "One Hundred"},           {10000, "Ten Thousand"},
      {-44, "Negative Forty Four"},
  };
  for (const WordsCase& c : kCases) {
    // WordsCase holds 64-bit numbers, but YearToWords is given an int32_t; the years in the table
    // all fit.
    EXPECT_STREQ(YearToWords(static_cast<int32_t>(c.number)).c_str(), c.words) << c.number;
  }
}

// Only the last word turns ordinal, so 112 ends in "Twelfth" after an unchanged "One Hundred".
// Zero and negative numbers are accepted too, the sign staying in front.
TEST(NumberText, Ordinals) {
  constexpr WordsCase kCases[] = {
      {1, "First"},
      {2, "Second"},
      {3, "Third"},
      {5, "Fifth"},
      {8, "Eighth"},
      {9, "Ninth"},
      {10, "Tenth"},
      {11, "Eleventh"},
      {12, "Twelfth"},
      {13, "Thirteenth"},
      {19, "Nineteenth"},
      {20, "Twentieth"},
      {21, "Twenty First"},
      {40, "Fortieth"},
      {90, "Ninetieth"},
      {99, "Ninety Ninth"},
      {100, "One Hundredth"},
      {101, "One Hundred First"},
      {112, "One Hundred Twelfth"},
      {115, "One Hundred Fifteenth"},
      {120, "One Hundred Twentieth"},
      {1000, "One Thousandth"},
      {0, "Zeroth"},
      {-3, "Negative Third"},
  };
  for (const WordsCase& c : kCases) {
    EXPECT_STREQ(OrdinalToWords(c.number).c_str(), c.words) << c.number;
  }
}

// The last two digits decide before the last one does: 11, 12, 13, 111 and 112 take "th", while 21
// and 101 take "st".
TEST(NumberText, OrdinalSuffixes) {
  constexpr struct {
    int64_t n;
    const char* suffix;
  } kCases[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},   {11, "th"},  {12, "th"},  {13, "th"},
                {21, "st"}, {22, "nd"}, {23, "rd"}, {101, "st"}, {111, "th"}, {112, "th"}, {0, "th"}};
  for (const auto& c : kCases) {
    EXPECT_STREQ(OrdinalSuffix(c.n), c.suffix) << c.n;
  }
}

}  // namespace
}  // namespace tv
