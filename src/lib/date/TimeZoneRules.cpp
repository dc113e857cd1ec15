/*
 * Places a zone's transitions in a given year and derives offsets from them. OffsetByYearRules
 * goes through IsDaylightTime, which gets both transitions from TransitionInYear and compares them
 * in seconds; OffsetByCurrentRules looks at no date and relies on the caller's flag.
 */
#include "lib/date/TimeZoneRules.h"

namespace tv {

DateTime TransitionInYear(const TimeZoneTransition& t, int32_t year) {
  DateTime out;
  if (t.month < 1 || t.month > 12) return out;
  if (t.year != 0) {
    if (t.year != year) return out;
    out.SetDate(t.month, t.day, year);
  } else {
    if (t.day < 1 || t.dayOfWeek < 0 || t.dayOfWeek > 6) return out;
    DateTime first = DateTime::FromDate(t.month, 1, year);
    if (!first.IsDateValid()) return out;
    // weekday is 1-based from Sunday, dayOfWeek 0-based from Sunday.
    int32_t dayOfMonth = 1 + (t.dayOfWeek - (first.weekday - 1) + 7) % 7;
    // With the first on a Wednesday (weekday 4), the first Sunday is 1 + (0 - 3 + 7) % 7 = 5; week
    // 5 gives 33, which a 31-day month brings back to 26.
    dayOfMonth += 7 * (t.day - 1);
    const int32_t length = DaysInMonth(t.month, year);
    while (dayOfMonth > length) dayOfMonth -= 7;  // 5 (or more) means the last one
    out.SetDate(t.month, dayOfMonth, year);
  }
  out.SetTime(t.hour, t.minute, t.second);
  return out;
}

bool IsDaylightTime(const TimeZoneRules& rules, const DateTime& local) {
  const DateTime start = TransitionInYear(rules.daylightDate, local.year);
  const DateTime end = TransitionInYear(rules.standardDate, local.year);
  if (!start.IsDateValid() || !end.IsDateValid()) return false;
  const int64_t at = local.Seconds();
  const int64_t from = start.Seconds();
  const int64_t to = end.Seconds();
  if (from <= to) return at >= from && at < to;
  // Daylight time starts later in the year than it ends, so both ends of the year belong to it:
  // October to April covers December and January.
  return at >= from || at < to;
}

int32_t OffsetByYearRules(const TimeZoneRules& rules, const DateTime& local) {
  int32_t offset = -rules.bias;
  if (IsDaylightTime(rules, local)) offset -= rules.daylightBias;
  return offset;
}

int32_t OffsetByCurrentRules(const TimeZoneRules& rules, bool daylightNow) {
  if (daylightNow) return -rules.bias - rules.daylightBias;
  if (rules.standardDate.month != 0) return -rules.bias - rules.standardBias;
  return -rules.bias;
}

DateTime OffsetReferenceDate(const DateTime& date) {
  if (!date.IsDateValid()) return DateTime::NowLocal();
  DateTime at = date;
  if (!at.IsTimeValid()) at.SetTime(12, 0, 0);
  return at;
}

}  // namespace tv
