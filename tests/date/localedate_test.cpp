// Dates in locale pictures ("dddd, MMMM d, yyyy").
#include <gtest/gtest.h>

#include "lib/date/LocalePicture.h"

namespace tv {
namespace {

// Widens byte by byte, which is right for ASCII alone. Callers use w_str() of the returned
// temporary within one full expression; a stored pointer would dangle.
String Utf16(const char* ascii) {
  String out;
  for (const char* p = ascii; *p != 0; ++p) out.AppendW(static_cast<WChar>(*p));
  return out;
}

// Compares UTF-16 text with ASCII expectations.
testing::AssertionResult SameText(const String& actual, const char* expected) {
  if (actual.EqualW(Utf16(expected).w_str())) return testing::AssertionSuccess();
  std::string shown;
  // The cast keeps the low byte of each unit, so non-ASCII text looks wrong in the message
  // although the comparison used full UTF-16.
  for (int32_t i = 0; i < actual.Chars(); ++i) shown += static_cast<char>(actual.AtW(i));
  return testing::AssertionFailure() << "\"" << shown << "\" is not \"" << expected << "\"";
}

struct PictureCase {
  const char* picture;
  const char* expected;
};

TEST(LocalePicture, Tokens) {
  const DateTime t = DateTime::FromDate(12, 5, 2026);  // a Saturday
  // A doubled quote gives one literal quote, outside quoted text (''yy'') as well as inside it
  // ('it''s'). Single quotes keep letters such as the y of 'Day' from being read as tokens.
  constexpr PictureCase kCases[] = {
      {"dddd, MMMM d, yyyy", "Saturday, December 5, 2026"},
      {"dd/MM/yy", "05/12/26"},
      {"ddd MMM y", "Sat Dec 26"},
      {"'Day' d 'of' MMMM", "Day 5 of December"},
      {"''yy''", "'26'"},
      {"'it''s' d", "it's 5"},
      {"yyyy-MM-dd", "2026-12-05"},
  };
  for (const PictureCase& c : kCases) {
    EXPECT_TRUE(SameText(FormatLocalePicture(t, Utf16(c.picture).w_str()), c.expected)) << c.picture;
  }
}

// Only an unquoted dddd counts: the short ddd and a quoted 'dddd' both give false.
TEST(LocalePicture, WeekdayName) {
  EXPECT_TRUE(PictureHasWeekdayName(TV_W("dddd, MMMM d, yyyy")));
  EXPECT_FALSE(PictureHasWeekdayName(TV_W("MMMM d, yyyy")));
  EXPECT_FALSE(PictureHasWeekdayName(TV_W("ddd d MMMM")));
  EXPECT_FALSE(PictureHasWeekdayName(TV_W("'dddd' d MMMM")));
}

// An explicit picture gives the same text on every platform.
TEST(LocaleDate, ExplicitPicture) {
  const DateTime december = DateTime::FromDate(12, 25, 2026);
  EXPECT_TRUE(SameText(december.FormatLocaleDate(LocaleDateStyle::kLongDefault, false, TV_W("yyyy-MM-dd")),
                       "2026-12-25"));
  EXPECT_TRUE(SameText(december.FormatLocaleDate(LocaleDateStyle::kLongDefault, false, TV_W("d MMM. yyyy")),
                       "25 Dec. 2026"));
  // May is not abbreviated, so it loses the dot.
  const DateTime may = DateTime::FromDate(5, 5, 2026);
  EXPECT_TRUE(SameText(may.FormatLocaleDate(LocaleDateStyle::kLongDefault, false, TV_W("d MMM. yyyy")), "5 May 2026"));
  // A default-constructed DateTime holds no date, which formats as an empty string.
  EXPECT_TRUE(DateTime().FormatLocaleDate().IsEmpty());
}

TEST(LocaleDate, LongDateWithoutWeekday) {
  const DateTime t = DateTime::FromDate(12, 25, 2026);
  // No picture is passed, so the exact wording is left open and the checks cover its properties:
  // some text, the year, and no Friday, the weekday of 25 December 2026.
  const String text = t.FormatLocaleDate();
  EXPECT_FALSE(text.IsEmpty());
  EXPECT_FALSE(text.ContainsW(TV_W("Friday")));
  EXPECT_TRUE(text.ContainsW(TV_W("2026")));
}

}  // namespace
}  // namespace tv
