// Reading dates and times as people and servers write them.
#include <gtest/gtest.h>

#include "lib/date/DateTime.h"

namespace tv {
namespace {

DateParseOptions In2026() {
  DateParseOptions options;
  options.referenceYear = 2026;
  return options;
}

struct DateCase {
  const char* text;
  int32_t month, day, year;
};

TEST(DateParse, Forms) {
  constexpr DateCase kCases[] = {
      {"12/25/26", 12, 25, 2026},
      {"2026-12-25", 12, 25, 2026},
      {"Dec 25, 2026", 12, 25, 2026},
      {"Friday, December 25th, 2026", 12, 25, 2026},
      {"  friday december 25 2026", 12, 25, 2026},
      {"Fri, 25 Dec 2026", 12, 25, 2026},
      {"25-Dec-26", 12, 25, 2026},  // the installation log's own form
      {"25 december 2026", 12, 25, 2026},
      {"12.25.2026", 12, 25, 2026},
      {"12 25 2026", 12, 25, 2026},
      {"1/2/3", 1, 2, 2003},
      {"December 1st, 2026", 12, 1, 2026},
      {"Dec 2nd 2026", 12, 2, 2026},
      {"Dec 3rd, 26", 12, 3, 2026},
      {"Wed 4th", 0, 0, 0},            // no month
      {"December 2026", 12, 1, 2026},  // no day: the number is the year
      {"12/2026", 12, 1, 2026},        // two numbers: month and year
      {"2026/12", 12, 1, 2026},
      {"Sept 9, 2026", 9, 9, 2026},
  };
  for (const DateCase& c : kCases) {
    SCOPED_TRACE(c.text);
    DateTime t;
    const bool expectValid = c.month != 0;
    EXPECT_EQ(t.ParseDate(c.text, In2026()), expectValid);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.year, c.year);
    if (expectValid) {
      EXPECT_EQ(t.dayNumber, DayNumberFromDate(c.month, c.day, c.year));
    }
  }
}

TEST(DateParse, DayFirstOption) {
  DateParseOptions options = In2026();
  options.dayFirst = true;
  DateTime t;
  ASSERT_TRUE(t.ParseDate("25.12.2026", options));
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 25);
  ASSERT_TRUE(t.ParseDate("2026-12-05", options));  // year first wins over the option
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 5);
  EXPECT_FALSE(t.ParseDate("12/25/2026", options));  // month 25
}

TEST(DateParse, FailuresClearTheDate) {
  for (const char* text : {"", "   ", "hello", "13/1/2026", "2/29/2026", "2/30/2000", "12/", "Friday",
                           "Decembre 5, 2026", "12:30", "Dec", "1/1/99999999999"}) {
    SCOPED_TRACE(text);
    DateTime t = DateTime::FromDate(1, 1, 2000);
    EXPECT_FALSE(t.ParseDate(text, In2026()));
    EXPECT_FALSE(t.IsDateValid());
    EXPECT_EQ(t.dayNumber, 0);
    EXPECT_EQ(t.month, 0);
  }
  DateTime t;
  EXPECT_FALSE(t.ParseDate(nullptr));
}

struct CenturyCase {
  int32_t referenceYear;
  const char* text;
  int32_t year;
};

// Two-digit years (and any year up to 100) go to the nearest century.
TEST(DateParse, TwoDigitYears) {
  // Grouped by line, each note beside the cases it explains.
  // clang-format off
  constexpr CenturyCase kCases[] = {
      {2026, "1/1/26", 2026},  {2026, "1/1/75", 2075},  {2026, "1/1/76", 2076},  // 50 either way: the current century
      {2026, "1/1/77", 1977},  {2026, "1/1/99", 1999},  {2026, "1/1/00", 2000},
      {2026, "1/1/100", 2000}, {2026, "1/1/101", 101},  {2026, "1/1/1926", 1926},
      {2090, "1/1/40", 2140},  // 50 either way: the next century
      {2090, "1/1/39", 2139},  {2090, "1/1/41", 2041},  {1999, "1/1/01", 2001},
      {1999, "1/1/48", 2048},  {1999, "1/1/49", 2049},  // 50 either way: the next century
      {1999, "1/1/50", 1950},
  };
  // clang-format on
  for (const CenturyCase& c : kCases) {
    DateParseOptions options;
    options.referenceYear = c.referenceYear;
    DateTime t;
    EXPECT_TRUE(t.ParseDate(c.text, options)) << c.text;
    EXPECT_EQ(t.year, c.year) << c.text << " in " << c.referenceYear;
  }
}

TEST(DateParse, TwoDigitYearsFollowTheClock) {
  const int32_t now = DateTime::NowLocal().year;
  char text[32];
  std::snprintf(text, sizeof text, "12/25/%02d", now % 100);
  DateTime t;
  ASSERT_TRUE(t.ParseDate(text));
  EXPECT_EQ(t.year, now);
  EXPECT_EQ(t.month, 12);
  EXPECT_EQ(t.day, 25);
}

struct TimeCase {
  const char* text;
  bool valid;
  int32_t hour, minute, second;
};

TEST(TimeParse, Forms) {
  constexpr TimeCase kCases[] = {
      {"12:30 pm", true, 12, 30, 0},   {"12:30 am", true, 0, 30, 0},   {"7:05p", true, 19, 5, 0},
      {"7:05a", true, 7, 5, 0},        {"4:05:09p", true, 16, 5, 9},   {"16:05:09", true, 16, 5, 9},
      {" 10:00 a.m.", true, 10, 0, 0}, {"10:00 P.M.", true, 22, 0, 0}, {"11:59:59PM", true, 23, 59, 59},
      {"12:00:00 AM", true, 0, 0, 0},  {"9:15 :30", true, 9, 15, 30},  {"23:59:59.250", true, 23, 59, 59},
      {"10:30 PST", true, 10, 30, 0},  // a zone name is not a p.m. mark
      {"25:00", false, 25, 0, 0},      {"10:60", false, 10, 60, 0},    {"noon", false, -1, -1, -1},
      {"", false, -1, -1, -1},         {"12", false, -1, -1, -1},
  };
  for (const TimeCase& c : kCases) {
    SCOPED_TRACE(c.text);
    DateTime t;
    EXPECT_EQ(t.ParseTime(c.text), c.valid);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.second, c.second);
  }
}

struct DateTimeCase {
  const char* text;
  int32_t month, day, year, hour, minute, second;
};

// Zoned texts read as UTC, so that the expectations hold on any machine.
TEST(DateTimeParse, NumericZonesToUtc) {
  constexpr DateTimeCase kCases[] = {
      {"Fri, 25 Dec 2026 10:00:00 +0100", 12, 25, 2026, 9, 0, 0},
      {"Fri, 25 Dec 2026 10:00:00 -0530", 12, 25, 2026, 15, 30, 0},
      {"12/25/26 00:30 +0100", 12, 24, 2026, 23, 30, 0},  // back over midnight
      {"12/31/26 23:30 -0100", 1, 1, 2027, 0, 30, 0},     // on into the new year
      {"Fri, 25 Dec 2026 10:00:00 GMT", 12, 25, 2026, 10, 0, 0},
      {"2026-12-25T10:00:00Z", 12, 25, 2026, 10, 0, 0},
      {"2026-12-25T10:00:00.5+01:00", 12, 25, 2026, 9, 0, 0},
      {"Friday, 25-Dec-26 10:00:00 UTC", 12, 25, 2026, 10, 0, 0},
      {"Fri Dec 25 10:00:00 2026", 12, 25, 2026, 10, 0, 0},  // asctime: the year comes last
  };
  for (const DateTimeCase& c : kCases) {
    SCOPED_TRACE(c.text);
    DateTime t;
    ASSERT_TRUE(t.ParseDateTime(c.text, ZoneTarget::kUtc, In2026()));
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    EXPECT_EQ(t.second, c.second);
    EXPECT_EQ(t.weekday, WeekdayOfDayNumber(t.dayNumber));
  }
}

TEST(DateTimeParse, WithoutZoneTheTimeIsKept) {
  constexpr DateTimeCase kCases[] = {
      {"12/25/26 7:05p", 12, 25, 2026, 19, 5, 0},
      {"12/25/2026, 12:30 am", 12, 25, 2026, 0, 30, 0},
      {"Dec 25, 2026: 16:05:09", 12, 25, 2026, 16, 5, 9},
      {"25-Dec-2026 4:05:09p", 12, 25, 2026, 16, 5, 9},
      {"12/25 10:30", 12, 1, 2025, 10, 30, 0},   // two numbers: month and year
      {"Dec 25 10:30", 12, 1, 2025, 10, 30, 0},  // the day is taken as the year
  };
  for (const DateTimeCase& c : kCases) {
    SCOPED_TRACE(c.text);
    for (ZoneTarget target : {ZoneTarget::kLocal, ZoneTarget::kUtc}) {
      DateTime t;
      ASSERT_TRUE(t.ParseDateTime(c.text, target, In2026()));
      EXPECT_EQ(t.month, c.month);
      EXPECT_EQ(t.day, c.day);
      EXPECT_EQ(t.year, c.year);
      EXPECT_EQ(t.hour, c.hour);
      EXPECT_EQ(t.minute, c.minute);
      EXPECT_EQ(t.second, c.second);
    }
  }
}

TEST(DateTimeParse, DateWithoutTime) {
  DateTime t = DateTime::FromDateAndTime(1, 1, 2000, 1, 2, 3);
  ASSERT_TRUE(t.ParseDateTime("12/25/2026", ZoneTarget::kLocal, In2026()));
  EXPECT_TRUE(t.IsDateValid());
  EXPECT_FALSE(t.IsTimeValid());
  EXPECT_EQ(t.hour, -1);
  EXPECT_FALSE(t.ParseDateTime("25:00 12/25/2026"));
  EXPECT_FALSE(t.IsDateValid());
}

// To local time the zone is removed and this machine's offset at that date
// added back.
TEST(DateTimeParse, NumericZoneToLocal) {
  DateTime local;
  ASSERT_TRUE(local.ParseDateTime("Sat, 4 Jul 2026 10:00:00 +0200", ZoneTarget::kLocal, In2026()));
  DateTime utc = DateTime::FromDateAndTime(7, 4, 2026, 8, 0, 0);
  EXPECT_EQ(SecondsBetween(local, utc), int64_t{utc.TimeZoneOffset()} * 60);
}

}  // namespace
}  // namespace tv
