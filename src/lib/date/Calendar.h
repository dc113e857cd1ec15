// Day-number arithmetic of the calendar: Julian before 15 October 1582,
// Gregorian from then on, no year 0 (1 BC is year -1).
#pragma once

#include <cstdint>

namespace tv {

// The year field of a date that has no year.
inline constexpr int32_t kNoYear = INT32_MIN;

// The years a date may have: from the first year of the day count (whose
// days have positive numbers) to a year whose day numbers still fit 32 bits.
inline constexpr int32_t kFirstYear = -4712;
inline constexpr int32_t kLastYear = 5000000;

// The first Gregorian day, 15 October 1582, as year * 10000 + month * 100 + day.
inline constexpr int64_t kGregorianStart = 15821015;

// Running day count of a calendar date: the Julian Day Number minus one
// (1 January 2000 is 2451544). The inputs are not checked; callers check the
// date first (IsValidCalendarDate).
int32_t DayNumberFromDate(int32_t month, int32_t day, int32_t year);

struct CalendarDate {
  int32_t month = 0;
  int32_t day = 0;
  int32_t year = 0;
};

// The inverse of DayNumberFromDate.
CalendarDate DateFromDayNumber(int32_t dayNumber);

// 1 = Sunday ... 7 = Saturday.
int32_t WeekdayOfDayNumber(int32_t dayNumber);

// Every fourth year before 1582 (negative years included, counted as
// written), the Gregorian rule from 1582 on.
bool IsLeapYear(int32_t year);

// 0 for a month outside 1-12.
int32_t DaysInMonth(int32_t month, int32_t year);

// Month 1-12, day within the month, and a year from kFirstYear to kLastYear
// other than 0 (so never kNoYear).
bool IsValidCalendarDate(int32_t month, int32_t day, int32_t year);

}  // namespace tv
