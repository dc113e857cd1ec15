// The system's description of a time zone (bias and the two yearly
// transitions) and the offset it gives for a local date. Kept apart from the
// system calls so that the rules can be checked on any machine.
#pragma once

#include <cstdint>

#include "lib/date/DateTime.h"

namespace tv {

// One transition, as the system's time structure gives it: with year 0 it
// recurs every year on the day-th (1-5, 5 = last) weekday dayOfWeek
// (0 = Sunday) of the month; with a year it is that one date. Month 0: no
// transition.
struct TimeZoneTransition {
  int32_t year = 0;
  int32_t month = 0;
  int32_t dayOfWeek = 0;
  int32_t day = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

// Biases in minutes west of UTC, as the system keeps them.
struct TimeZoneRules {
  int32_t bias = 0;
  int32_t standardBias = 0;
  int32_t daylightBias = 0;
  TimeZoneTransition standardDate;  // daylight time ends
  TimeZoneTransition daylightDate;  // daylight time starts
};

// The local date and time at which the transition happens in the given year;
// an invalid DateTime when the transition is not defined or does not apply to
// that year.
DateTime TransitionInYear(const TimeZoneTransition& transition, int32_t year);

// True when the local date and time lie on or after the daylight start and
// before the standard start of its year (the period wraps round the new year
// in the southern hemisphere).
bool IsDaylightTime(const TimeZoneRules& rules, const DateTime& local);

// Minutes east of UTC by the rules of the date's own year: minus the bias, and
// minus the daylight bias as well in daylight time.
int32_t OffsetByYearRules(const TimeZoneRules& rules, const DateTime& local);

// Minutes east of UTC by the current rules only: minus the bias, minus the
// daylight bias when daylight time is in effect now, else minus the standard
// bias when a standard date is defined.
int32_t OffsetByCurrentRules(const TimeZoneRules& rules, bool daylightNow);

// The date whose offset is asked for: itself with noon when it has no time,
// or now when it has no date.
DateTime OffsetReferenceDate(const DateTime& date);

}  // namespace tv
