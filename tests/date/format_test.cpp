// The pattern language of date texts.
#include <gtest/gtest.h>

#include "lib/date/DateTime.h"

namespace tv {
namespace {

// The tests format fixed dates with short patterns and compare the resulting text. A letter's case
// and how often it is repeated select the form, and characters that are no token are copied as
// they are. The first table covers the tokens in general; the later ones take the awkward values
// of hours, days and years.
struct PatternCase {
  const char* pattern;
  const char* expected;
};

// 17 December 2026, a Thursday, 16:05:09.
TEST(DateFormat, Tokens) {
  const DateTime t = DateTime::FromDateAndTime(12, 17, 2026, 16, 5, 9);
  // Minutes are written with i because m is the month. One y gives two digits of the year and two
  // give all four. Only the pair ap or AP stands for the half of the day.
  constexpr PatternCase kCases[] = {
      {"d-M-yy h:ii:ssap", "17-Dec-2026 4:05:09p"},  // the installation log
      {"d-M-yy h:ii:ssAP", "17-Dec-2026 4:05:09p.m."},
      {"m/d/y h:ii:ssap", "12/17/26 4:05:09p"},  // the registration
      {"HH:ii", "16:05"},
      {"H:i:s", "16:5:9"},
      {"hh", "04"},
      {"d dd D DD", "17 17 17th Seventeenth"},
      {"m mm M MM", "12 12 Dec December"},
      {"y yy", "26 2026"},
      {"Y|YY", "Twenty Six|Twenty Twenty Six"},
      {"w ww W WW", "5 05 Thu Thursday"},
      {"a A x", "a A x"},  // a single a or A is plain text
      {"ap-AP", "p-p.m."},
      {"", ""},
      {"[d]", "[17]"},
  };
  for (const PatternCase& c : kCases) {
    EXPECT_STREQ(t.Format(c.pattern).c_str(), c.expected) << c.pattern;
  }
}

TEST(DateFormat, DefaultPatternIsTheRegistrationOne) {
  const DateTime t = DateTime::FromDateAndTime(1, 2, 2003, 4, 5, 6);
  // The default is the date pattern and the time pattern joined by a space. Month, day and hour
  // are not padded, but the two-digit year is: 2003 gives 03.
  EXPECT_STREQ(t.Format().c_str(), "1/2/03 4:05:06a");
  EXPECT_STREQ(t.Format(kDefaultDatePattern).c_str(), "1/2/03");
  EXPECT_STREQ(t.Format(kDefaultTimePattern).c_str(), "4:05:06a");
}

struct HourCase {
  int32_t hour;
  // One text holds all six forms, so each row checks that they agree about the same hour.
  const char* expected;  // "h hh H HH ap AP"
};

// The 12-hour clock around midnight and noon.
TEST(DateFormat, TwelveHourClock) {
  // Hours 0 and 12 both read 12 and differ only in a or p; from 13 on, 12 is subtracted for h and
  // hh, while H and HH keep the hour.
  constexpr HourCase kCases[] = {
      {0, "12 12 0 00 a a.m."},   {1, "1 01 1 01 a a.m."},   {11, "11 11 11 11 a a.m."},
      {12, "12 12 12 12 p p.m."}, {13, "1 01 13 13 p p.m."}, {23, "11 11 23 23 p p.m."},
  };
  for (const HourCase& c : kCases) {
    const DateTime t = DateTime::FromDateAndTime(6, 1, 2026, c.hour, 0, 0);
    EXPECT_STREQ(t.Format("h hh H HH ap AP").c_str(), c.expected) << c.hour;
  }
}

struct DayCase {
  int32_t day;
  const char* suffix;   // D
  const char* ordinal;  // DD
};

TEST(DateFormat, DayOrdinals) {
  // The numbers 11 to 13 take "th" although they end in 1, 2 and 3; 21 to 23 go back to "st", "nd"
  // and "rd".
  constexpr DayCase kCases[] = {
      {1, "1st", "First"},          {2, "2nd", "Second"},         {3, "3rd", "Third"},
      {4, "4th", "Fourth"},         {11, "11th", "Eleventh"},     {12, "12th", "Twelfth"},
      {13, "13th", "Thirteenth"},   {21, "21st", "Twenty First"}, {22, "22nd", "Twenty Second"},
      {23, "23rd", "Twenty Third"}, {30, "30th", "Thirtieth"},    {31, "31st", "Thirty First"},
  };
  for (const DayCase& c : kCases) {
    // January has 31 days, so every day in the table makes a valid date.
    const DateTime t = DateTime::FromDate(1, c.day, 2026);
    EXPECT_STREQ(t.Format("D").c_str(), c.suffix);
    EXPECT_STREQ(t.Format("DD").c_str(), c.ordinal);
  }
}

struct YearCase {
  int32_t year;
  const char* y;   // Y
  const char* yy;  // YY
};

TEST(DateFormat, YearsInWords) {
  // Y names only the last two digits, with "Oh" before a single one. YY reads the year in two
  // halves, as in "Twenty Ten", but 2000 and 2005 use "Two Thousand", and 2000 adds nothing after
  // it.
  constexpr YearCase kCases[] = {
      {1999, "Ninety Nine", "Nineteen Ninety Nine"},
      {1905, "Oh Five", "Nineteen Oh Five"},
      {2010, "Ten", "Twenty Ten"},
      {2000, "Oh Zero", "Two Thousand"},
      {2005, "Oh Five", "Two Thousand Five"},
  };
  for (const YearCase& c : kCases) {
    const DateTime t = DateTime::FromDate(1, 1, c.year);
    EXPECT_STREQ(t.Format("Y").c_str(), c.y) << c.year;
    EXPECT_STREQ(t.Format("YY").c_str(), c.yy) << c.year;
  }
}

}  // namespace
}  // namespace tv
