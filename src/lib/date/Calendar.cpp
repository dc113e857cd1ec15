#include "lib/date/Calendar.h"

namespace tv {

namespace {

// The calendar formulas truncate towards zero ("int" of the classical
// algorithm); together with the year shift below this keeps the forward and
// the inverse formula exact inverses of each other for negative years too.
int64_t Trunc(double value) { return static_cast<int64_t>(value); }

constexpr int64_t kDayNumberBase = 1720994;  // Julian Day Number base minus one
constexpr int64_t kGregorianFirstJdn = 2299160;
constexpr int64_t kFirstDayOfYearOne = 1721424;  // JDN of 1 January 1

}  // namespace

int32_t DayNumberFromDate(int32_t month, int32_t day, int32_t year) {
  int64_t y = year;
  if (y < 0) ++y;  // no year 0: 1 BC is counted as year 0 below
  int64_t m = month;
  if (m <= 2) {
    m += 12;
    --y;
  }
  int64_t number =
      Trunc(365.25 * static_cast<double>(y)) + Trunc(30.6001 * static_cast<double>(m + 1)) + day + kDayNumberBase;
  if (y * 10000 + m * 100 + day >= kGregorianStart) {
    number += 2 - y / 100 + y / 400;
  }
  return static_cast<int32_t>(number);
}

CalendarDate DateFromDayNumber(int32_t dayNumber) {
  const int64_t z = static_cast<int64_t>(dayNumber) + 1;
  int64_t a = z;
  if (z > kGregorianFirstJdn) {
    const int64_t alpha = Trunc((static_cast<double>(z) - 1867216.25) / 36524.25);
    a = z + 1 + alpha - alpha / 4;
  }
  // Before 1 January 1 the shift of 1158 instead of 1524 skips year 0.
  const int64_t b = a < kFirstDayOfYearOne ? a + 1158 : a + 1524;
  const int64_t c = Trunc((static_cast<double>(b) - 122.1) / 365.25);
  const int64_t d = Trunc(365.25 * static_cast<double>(c));
  const int64_t e = Trunc(static_cast<double>(b - d) / 30.6001);
  CalendarDate out;
  out.day = static_cast<int32_t>(b - d - Trunc(30.6001 * static_cast<double>(e)));
  out.month = static_cast<int32_t>(e < 14 ? e - 1 : e - 13);
  int64_t year = c - 4715;
  if (out.month > 2) --year;
  out.year = static_cast<int32_t>(year);
  return out;
}

int32_t WeekdayOfDayNumber(int32_t dayNumber) {
  int64_t r = (static_cast<int64_t>(dayNumber) + 2) % 7;
  if (r < 0) r += 7;
  return static_cast<int32_t>(r + 1);
}

bool IsLeapYear(int32_t year) {
  if (year < 1582) return year % 4 == 0;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int32_t month, int32_t year) {
  static constexpr int32_t kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeapYear(year)) return 29;
  return kLengths[month - 1];
}

bool IsValidCalendarDate(int32_t month, int32_t day, int32_t year) {
  if (year == kNoYear || year == 0 || year < kFirstYear || year > kLastYear) return false;
  return day >= 1 && day <= DaysInMonth(month, year);
}

}  // namespace tv
