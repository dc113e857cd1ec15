// Day numbers, the calendar switch of October 1582, weekdays, leap years and
// validity of DateTime.
#include <gtest/gtest.h>

#include "lib/date/Calendar.h"
#include "lib/date/DateTime.h"

namespace tv {
namespace {

struct DayCase {
  int32_t month, day, year;
  int32_t dayNumber;
  int32_t weekday;  // 1 = Sunday
};

// Julian Day Numbers (minus one) and weekdays of dates that pin down the
// constants of both calendars and the switch between them.
// One date a line, each note beside the date it names.
// clang-format off
constexpr DayCase kDays[] = {
    {1, 1, 2000, 2451544, 7},     // Saturday
    {12, 31, 1999, 2451543, 6},
    {2, 29, 2000, 2451603, 3},    // Tuesday
    {3, 1, 2000, 2451604, 4},
    {12, 25, 2026, 2461399, 6},   // Friday
    {12, 17, 2026, 2461391, 5},   // Thursday
    {1, 1, 1970, 2440587, 5},     // Thursday
    {3, 1, 1900, 2415079, 5},     // Thursday, after the Gregorian non-leap February
    {2, 28, 1900, 2415078, 4},
    {10, 4, 1582, 2299159, 5},    // last Julian day, Thursday
    {10, 15, 1582, 2299160, 6},   // first Gregorian day, Friday
    {1, 1, 1583, 2299238, 7},
    {2, 29, 1500, 2268991, 7},    // Julian leap day
    {3, 1, 1500, 2268992, 1},
    {1, 1, 1, 1721423, 7},        // 1 January of year 1 (Julian)
    {12, 31, -1, 1721422, 6},     // the day before: no year 0
};
// clang-format on

TEST(Calendar, DayNumbersAndWeekdays) {
  for (const DayCase& c : kDays) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << "/" << c.year);
    EXPECT_EQ(DayNumberFromDate(c.month, c.day, c.year), c.dayNumber);
    EXPECT_EQ(WeekdayOfDayNumber(c.dayNumber), c.weekday);
    const CalendarDate back = DateFromDayNumber(c.dayNumber);
    EXPECT_EQ(back.month, c.month);
    EXPECT_EQ(back.day, c.day);
    EXPECT_EQ(back.year, c.year);
  }
}

TEST(Calendar, SwitchSkipsTenDays) {
  EXPECT_EQ(DayNumberFromDate(10, 15, 1582) - DayNumberFromDate(10, 4, 1582), 1);
  DateTime t = DateTime::FromDate(10, 4, 1582);
  t.AddDays(1);
  EXPECT_EQ(t.month, 10);
  EXPECT_EQ(t.day, 15);
  EXPECT_EQ(t.year, 1582);
  t.AddDays(-1);
  EXPECT_EQ(t.day, 4);
}

// Every day from the epoch of the count to year 10000 follows the one before,
// and the inverse gives the date back.
TEST(Calendar, DayNumbersAreContiguousAndInvertible) {
  int32_t expected = DayNumberFromDate(1, 1, -4712);
  int failures = 0;
  for (int32_t year = -4712; year <= 10000 && failures < 5; ++year) {
    if (year == 0) continue;
    for (int32_t month = 1; month <= 12; ++month) {
      for (int32_t day = 1; day <= DaysInMonth(month, year); ++day) {
        if (year == 1582 && month == 10 && day > 4 && day < 15) continue;
        const int32_t number = DayNumberFromDate(month, day, year);
        const CalendarDate back = DateFromDayNumber(number);
        if (number != expected || back.month != month || back.day != day || back.year != year) {
          ADD_FAILURE() << month << "/" << day << "/" << year << " -> " << number << " (expected " << expected
                        << ") -> " << back.month << "/" << back.day << "/" << back.year;
          ++failures;
        }
        expected = number + 1;
      }
    }
  }
}

struct LeapCase {
  int32_t year;
  bool leap;
};

TEST(Calendar, LeapYears) {
  constexpr LeapCase kCases[] = {
      {2000, true}, {1900, false}, {2100, false}, {2024, true}, {2026, false}, {1600, true},
      {1500, true},  // Julian: every fourth year
      {1300, true}, {1582, false}, {1584, true},  {-4, true},   {-1, false},   {-8, true},
  };
  for (const LeapCase& c : kCases) {
    EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(DaysInMonth(2, c.year), c.leap ? 29 : 28) << c.year;
  }
}

struct ValidityCase {
  int32_t month, day, year;
  bool valid;
};

TEST(Calendar, DateValidity) {
  constexpr ValidityCase kCases[] = {
      {2, 29, 1900, false},      {2, 29, 2000, true},
      {2, 29, 1500, true},       {2, 29, 2026, false},
      {4, 31, 2026, false},      {4, 30, 2026, true},
      {12, 31, 2026, true},      {13, 1, 2026, false},
      {0, 1, 2026, false},       {1, 0, 2026, false},
      {1, 32, 2026, false},      {1, 1, kNoYear, false},
      {6, 1, 0, false},  // there is no year 0
      {1, 1, kFirstYear, true},  {12, 31, kFirstYear - 1, false},
      {12, 31, kLastYear, true}, {1, 1, kLastYear + 1, false},
  };
  for (const ValidityCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << "/" << c.year);
    DateTime t;
    EXPECT_EQ(t.SetDate(c.month, c.day, c.year), c.valid);
    EXPECT_EQ(t.IsDateValid(), c.valid);
    // The given fields stay, but an impossible date has no day number.
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day);
    if (!c.valid) {
      EXPECT_EQ(t.dayNumber, 0);
    }
  }
}

TEST(Calendar, DayNumbersOfTheFirstAndLastYearsFit) {
  EXPECT_GT(DayNumberFromDate(1, 1, kFirstYear), 0);
  const int32_t last = DayNumberFromDate(12, 31, kLastYear);
  EXPECT_GT(last, DayNumberFromDate(1, 1, kLastYear));
  const CalendarDate back = DateFromDayNumber(last);
  EXPECT_EQ(back.month, 12);
  EXPECT_EQ(back.day, 31);
  EXPECT_EQ(back.year, kLastYear);
}

TEST(DateTime, AddingBeyondTheLastYearLeavesNoDate) {
  DateTime t = DateTime::FromDate(12, 31, kLastYear);
  t.AddDays(1);
  EXPECT_FALSE(t.IsDateValid());
  EXPECT_EQ(t.dayNumber, 0);
  DateTime early = DateTime::FromDate(1, 1, kFirstYear);
  early.AddDays(-1);
  EXPECT_FALSE(early.IsDateValid());
  DateTime big = DateTime::FromDate(1, 1, 2026);
  big.AddDays(INT32_MAX);
  EXPECT_FALSE(big.IsDateValid());
}

TEST(DateTime, WeekdayOutsideRangeIsInvalid) {
  DateTime t = DateTime::FromDate(1, 1, 2000);
  ASSERT_TRUE(t.IsDateValid());
  t.weekday = 8;
  EXPECT_FALSE(t.IsDateValid());
  t.weekday = 0;
  EXPECT_FALSE(t.IsDateValid());
}

TEST(DateTime, TimeValidity) {
  DateTime t;
  EXPECT_FALSE(t.IsTimeValid());  // a new value has no time
  EXPECT_TRUE(t.SetTime(0, 0, 0));
  EXPECT_TRUE(t.SetTime(23, 59, 59));
  EXPECT_FALSE(t.SetTime(24, 0, 0));
  EXPECT_FALSE(t.SetTime(-1, 0, 0));
  EXPECT_FALSE(t.SetTime(12, 60, 0));
  EXPECT_FALSE(t.SetTime(12, 0, 60));
  t.ClearTime();
  EXPECT_EQ(t.hour, -1);
  EXPECT_EQ(t.minute, -1);
  EXPECT_EQ(t.second, -1);
}

TEST(DateTime, SetDayNumberRecomputesTheCalendar) {
  DateTime t;
  t.SetDayNumber(2451544);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.year, 2000);
  EXPECT_EQ(t.weekday, 7);
  EXPECT_TRUE(t.IsDateValid());
  t.SetDayNumber(0);  // no date
  EXPECT_FALSE(t.IsDateValid());
  EXPECT_EQ(t.month, 0);
  EXPECT_EQ(t.weekday, 0);
}

TEST(DateTime, ClearDateZeroesTheDateFieldsOnly) {
  DateTime t = DateTime::FromDateAndTime(12, 25, 2026, 10, 30, 15);
  t.ClearDate();
  EXPECT_EQ(t.dayNumber, 0);
  EXPECT_EQ(t.month, 0);
  EXPECT_EQ(t.day, 0);
  EXPECT_EQ(t.year, 0);
  EXPECT_EQ(t.weekday, 0);
  EXPECT_EQ(t.hour, 10);
  EXPECT_EQ(t.minute, 30);
  EXPECT_EQ(t.second, 15);
}

TEST(DateTime, Names) {
  EXPECT_STREQ(MonthName(1), "January");
  EXPECT_STREQ(MonthName(12), "December");
  EXPECT_STREQ(MonthName(0), "");
  EXPECT_STREQ(MonthName(13), "");
  EXPECT_STREQ(WeekdayName(1), "Sunday");
  EXPECT_STREQ(WeekdayName(7), "Saturday");
  EXPECT_STREQ(WeekdayName(0), "");
  EXPECT_STREQ(WeekdayName(8), "");
}

}  // namespace
}  // namespace tv
