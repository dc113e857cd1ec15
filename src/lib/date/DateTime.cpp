/*
 * Holds a calendar date with its running day number and weekday, plus a time of day, and does the
 * arithmetic and comparisons on them. SetDate and SetDayNumber keep day number and weekday in step
 * with month, day and year; writing those fields directly would not. Date and time can each be
 * missing: a rejected or cleared date has weekday 0, a cleared time has -1 in its fields. Carries
 * run from AddMinutes through AddHours to AddDays.
 */
#include "lib/date/DateTime.h"

namespace tv {

namespace {

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kWeekdayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Rounds down where C++ division truncates towards zero. For a total of -5 minutes, -5 / 60 gives
// 0 with a remainder, so q becomes -1 and the caller gets minute 55 of the hour before.
int64_t FloorDiv(int64_t value, int64_t divisor) {
  int64_t q = value / divisor;
  if (value % divisor != 0 && (value < 0) != (divisor < 0)) --q;
  return q;
}

}  // namespace

// A number out of range gives an empty string, not null, so callers can measure or append the
// result unchecked.
const char* MonthName(int32_t month) { return month >= 1 && month <= 12 ? kMonthNames[month - 1] : ""; }

const char* WeekdayName(int32_t weekday) { return weekday >= 1 && weekday <= 7 ? kWeekdayNames[weekday - 1] : ""; }

DateTime DateTime::FromDate(int32_t month, int32_t day, int32_t year) {
  DateTime out;
  out.SetDate(month, day, year);
  return out;
}

DateTime DateTime::FromDateAndTime(int32_t month, int32_t day, int32_t year, int32_t hour, int32_t minute,
                                   int32_t second) {
  DateTime out;
  out.SetDate(month, day, year);
  out.SetTime(hour, minute, second);
  return out;
}

DateTime DateTime::FromFileStamp(const FileStamp& stamp) {
  DateTime out;
  if (stamp.HasDate()) out.SetDate(stamp.month, stamp.day, stamp.year);
  if (stamp.HasTime()) out.SetTime(stamp.hour, stamp.minute, stamp.second);
  return out;
}

DateTime DateTime::FromSystemTime(const SystemTimeFields& time) {
  return FromDateAndTime(time.month, time.day, time.year, time.hour, time.minute, time.second);
}

// The values are stored even when they form no date, such as 30 February; only the zero weekday
// and day number then mark them as invalid. A caller that wants the fields emptied too must call
// ClearDate.
bool DateTime::SetDate(int32_t newMonth, int32_t newDay, int32_t newYear) {
  month = newMonth;
  day = newDay;
  year = newYear;
  if (!IsValidCalendarDate(newMonth, newDay, newYear)) {
    dayNumber = 0;
    weekday = 0;
    return false;
  }
  dayNumber = DayNumberFromDate(newMonth, newDay, newYear);
  weekday = WeekdayOfDayNumber(dayNumber);
  return true;
}

void DateTime::SetDayNumber(int32_t newDayNumber) {
  // The first day of kFirstYear already has a positive number, so zero or less stands for no date.
  if (newDayNumber <= 0) {
    ClearDate();
    return;
  }
  const CalendarDate date = DateFromDayNumber(newDayNumber);
  dayNumber = newDayNumber;
  month = date.month;
  day = date.day;
  year = date.year;
  weekday = WeekdayOfDayNumber(newDayNumber);
}

void DateTime::ClearDate() {
  dayNumber = 0;
  month = 0;
  day = 0;
  year = 0;
  weekday = 0;
}

bool DateTime::SetTime(int32_t newHour, int32_t newMinute, int32_t newSecond) {
  hour = newHour;
  minute = newMinute;
  second = newSecond;
  return IsTimeValid();
}

void DateTime::ClearTime() {
  hour = -1;
  minute = -1;
  second = -1;
}

bool DateTime::IsDateValid() const {
  if (weekday < 1 || weekday > 7) return false;
  return IsValidCalendarDate(month, day, year);
}

bool DateTime::IsTimeValid() const {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second < 60;
}

// Date and time are copied independently; a part that is not valid leaves its stamp fields at
// their defaults.
FileStamp DateTime::ToFileStamp() const {
  FileStamp stamp;
  if (IsDateValid()) {
    stamp.year = year;
    stamp.month = month;
    stamp.day = day;
  }
  if (IsTimeValid()) {
    stamp.hour = hour;
    stamp.minute = minute;
    stamp.second = second;
  }
  return stamp;
}

bool DateTime::ToSystemTime(SystemTimeFields* out) const {
  // The system structure holds years 1601 to 30827.
  if (!IsDateValid() || !IsTimeValid() || year < 1601 || year > 30827) return false;
  out->year = static_cast<uint16_t>(year);
  out->month = static_cast<uint16_t>(month);
  // The system structure counts Sunday as 0, here it is 1.
  out->dayOfWeek = static_cast<uint16_t>(weekday - 1);
  out->day = static_cast<uint16_t>(day);
  out->hour = static_cast<uint16_t>(hour);
  out->minute = static_cast<uint16_t>(minute);
  out->second = static_cast<uint16_t>(second);
  out->milliseconds = 0;
  return true;
}

void DateTime::AddDays(int32_t days) {
  if (!IsDateValid() || days == 0) return;
  // Added in 64 bits because the sum can leave the 32-bit range before it is checked.
  const int64_t result = int64_t{dayNumber} + days;
  // Beyond the years a date may have there is no date left to hold.
  if (result < DayNumberFromDate(1, 1, kFirstYear) || result > DayNumberFromDate(12, 31, kLastYear)) {
    ClearDate();
    return;
  }
  SetDayNumber(static_cast<int32_t>(result));
}

void DateTime::AddHours(int32_t hours) {
  if (!IsTimeValid()) return;
  const int64_t total = int64_t{hour} + hours;
  hour = static_cast<int32_t>(total - FloorDiv(total, 24) * 24);
  // Without a valid date AddDays does nothing, so a time on its own simply wraps round midnight.
  AddDays(static_cast<int32_t>(FloorDiv(total, 24)));
}

// Adding 90 minutes to 23:45 makes a total of 135: minute 15 stays and 2 hours are carried, which
// AddHours turns into hour 1 and one more day.
void DateTime::AddMinutes(int32_t minutes) {
  if (!IsTimeValid()) return;
  const int64_t total = int64_t{minute} + minutes;
  minute = static_cast<int32_t>(total - FloorDiv(total, 60) * 60);
  AddHours(static_cast<int32_t>(FloorDiv(total, 60)));
}

// A missing part counts as zero, so a time alone gives the seconds since midnight. Differences are
// meaningful only between values that have the same parts.
int64_t DateTime::Seconds() const {
  int64_t seconds = IsDateValid() ? int64_t{dayNumber} * 86400 : 0;
  if (IsTimeValid()) seconds += int64_t{hour} * 3600 + int64_t{minute} * 60 + second;
  return seconds;
}

void DateTime::UtcToLocal() {
  // Both parts are needed because the shift can cross midnight and change the date.
  if (!IsDateValid() || !IsTimeValid()) return;
  AddMinutes(TimeZoneOffset());
}

int64_t SecondsBetween(const DateTime& later, const DateTime& earlier) { return later.Seconds() - earlier.Seconds(); }

// The division truncates towards zero: 119 seconds give 1 minute, and -119 give -1.
int64_t MinutesBetween(const DateTime& later, const DateTime& earlier) { return SecondsBetween(later, earlier) / 60; }

int64_t SecondsToNowUtc(const DateTime& utc) { return SecondsBetween(DateTime::NowUtc(), utc); }

int64_t MinutesToNowLocal(const DateTime& local) { return MinutesBetween(DateTime::NowLocal(), local); }

// A value without a valid date sorts before one that has it, and the same holds for the time. Two
// values that both lack a date are ordered by time alone.
int CompareDates(const DateTime& a, const DateTime& b, bool withTime) {
  const bool aDate = a.IsDateValid();
  const bool bDate = b.IsDateValid();
  if (aDate != bDate) return aDate ? 1 : -1;
  if (aDate && a.dayNumber != b.dayNumber) return a.dayNumber < b.dayNumber ? -1 : 1;
  if (!withTime) return 0;
  const bool aTime = a.IsTimeValid();
  const bool bTime = b.IsTimeValid();
  if (aTime != bTime) return aTime ? 1 : -1;
  if (!aTime) return 0;
  // The dates are equal or both missing by now, so only the time of day makes a difference.
  const int64_t difference = a.Seconds() - b.Seconds();
  return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

}  // namespace tv
