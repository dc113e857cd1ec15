// The yearly zone rules as the system describes them: transitions given as
// the n-th weekday of a month, northern and southern daylight periods.
#include <gtest/gtest.h>

#include "lib/date/TimeZoneRules.h"

namespace tv {
namespace {

TimeZoneTransition Recurring(int32_t month, int32_t nth, int32_t hour) {
  TimeZoneTransition t;
  t.month = month;
  t.dayOfWeek = 0;  // Sunday
  t.day = nth;
  t.hour = hour;
  return t;
}

// Eastern time of North America: second Sunday of March to first Sunday of
// November, both at 2:00.
TimeZoneRules Eastern() {
  TimeZoneRules r;
  r.bias = 300;
  r.daylightBias = -60;
  r.daylightDate = Recurring(3, 2, 2);
  r.standardDate = Recurring(11, 1, 2);
  return r;
}

// Central Europe: last Sunday of March at 2:00 to last Sunday of October at 3:00.
TimeZoneRules CentralEurope() {
  TimeZoneRules r;
  r.bias = -60;
  r.daylightBias = -60;
  r.daylightDate = Recurring(3, 5, 2);
  r.standardDate = Recurring(10, 5, 3);
  return r;
}

// Eastern Australia: daylight from the first Sunday of October to the first
// Sunday of April, across the new year.
TimeZoneRules EasternAustralia() {
  TimeZoneRules r;
  r.bias = -600;
  r.daylightBias = -60;
  r.daylightDate = Recurring(10, 1, 2);
  r.standardDate = Recurring(4, 1, 3);
  return r;
}

struct TransitionCase {
  TimeZoneTransition transition;
  int32_t year;
  int32_t month, day;
};

TEST(ZoneRules, TransitionDays) {
  // One case a line, each note beside its own case.
  // clang-format off
  const TransitionCase kCases[] = {
      {Recurring(3, 2, 2), 2026, 3, 8},    // 1 March 2026 is a Sunday
      {Recurring(3, 1, 2), 2026, 3, 1},
      {Recurring(3, 5, 2), 2026, 3, 29},   // five Sundays: the fifth is the last
      {Recurring(10, 5, 3), 2026, 10, 25}, // four Sundays: 5 still means the last
      {Recurring(11, 1, 2), 2026, 11, 1},
      {Recurring(3, 2, 2), 2027, 3, 14},
      {Recurring(2, 5, 0), 2028, 2, 27},   // leap February 2028 ends on a Tuesday
  };
  // clang-format on
  for (const TransitionCase& c : kCases) {
    const DateTime at = TransitionInYear(c.transition, c.year);
    ASSERT_TRUE(at.IsDateValid());
    EXPECT_EQ(at.month, c.month);
    EXPECT_EQ(at.day, c.day) << c.year << "-" << c.transition.month << " #" << c.transition.day;
    EXPECT_EQ(at.weekday, 1);
    EXPECT_EQ(at.hour, c.transition.hour);
  }
  TimeZoneTransition saturday = Recurring(10, 1, 1);
  saturday.dayOfWeek = 6;
  EXPECT_EQ(TransitionInYear(saturday, 2026).day, 3);
  TimeZoneTransition once;
  once.year = 2026;
  once.month = 4;
  once.day = 12;
  EXPECT_EQ(TransitionInYear(once, 2026).day, 12);
  EXPECT_FALSE(TransitionInYear(once, 2027).IsDateValid());
  EXPECT_FALSE(TransitionInYear(TimeZoneTransition(), 2026).IsDateValid());
}

struct OffsetCase {
  const char* what;
  TimeZoneRules rules;
  DateTime local;
  int32_t offset;
};

TEST(ZoneRules, OffsetsByYear) {
  const OffsetCase kCases[] = {
      {"eastern winter", Eastern(), DateTime::FromDateAndTime(1, 15, 2026, 12, 0, 0), -300},
      {"eastern summer", Eastern(), DateTime::FromDateAndTime(7, 15, 2026, 12, 0, 0), -240},
      {"eastern before the start", Eastern(), DateTime::FromDateAndTime(3, 8, 2026, 1, 59, 59), -300},
      {"eastern at the start", Eastern(), DateTime::FromDateAndTime(3, 8, 2026, 2, 0, 0), -240},
      {"eastern before the end", Eastern(), DateTime::FromDateAndTime(11, 1, 2026, 1, 59, 0), -240},
      {"eastern at the end", Eastern(), DateTime::FromDateAndTime(11, 1, 2026, 2, 0, 0), -300},
      {"europe winter", CentralEurope(), DateTime::FromDateAndTime(12, 17, 2026, 16, 5, 9), 60},
      {"europe summer", CentralEurope(), DateTime::FromDateAndTime(7, 4, 2026, 10, 0, 0), 120},
      {"europe last day", CentralEurope(), DateTime::FromDateAndTime(10, 25, 2026, 2, 30, 0), 120},
      {"europe after", CentralEurope(), DateTime::FromDateAndTime(10, 25, 2026, 3, 0, 0), 60},
      {"australia january", EasternAustralia(), DateTime::FromDateAndTime(1, 15, 2026, 12, 0, 0), 660},
      {"australia july", EasternAustralia(), DateTime::FromDateAndTime(7, 15, 2026, 12, 0, 0), 600},
      {"australia december", EasternAustralia(), DateTime::FromDateAndTime(12, 25, 2026, 12, 0, 0), 660},
      {"no daylight time", TimeZoneRules{-330, 0, 0, {}, {}}, DateTime::FromDateAndTime(7, 1, 2026, 0, 0, 0), 330},
  };
  for (const OffsetCase& c : kCases) {
    EXPECT_EQ(OffsetByYearRules(c.rules, c.local), c.offset) << c.what;
  }
}

TEST(ZoneRules, OffsetsByCurrentRules) {
  TimeZoneRules r = CentralEurope();
  EXPECT_EQ(OffsetByCurrentRules(r, true), 120);
  EXPECT_EQ(OffsetByCurrentRules(r, false), 60);
  r.standardBias = -15;
  EXPECT_EQ(OffsetByCurrentRules(r, false), 75);
  r.standardDate = TimeZoneTransition();  // no standard date: the bias alone
  EXPECT_EQ(OffsetByCurrentRules(r, false), 60);
}

TEST(ZoneRules, ReferenceDate) {
  const DateTime noTime = DateTime::FromDate(7, 4, 2026);
  const DateTime at = OffsetReferenceDate(noTime);
  EXPECT_EQ(at.dayNumber, noTime.dayNumber);
  EXPECT_EQ(at.hour, 12);
  EXPECT_EQ(at.minute, 0);
  const DateTime now = OffsetReferenceDate(DateTime());
  EXPECT_TRUE(now.IsDateValid());
  EXPECT_TRUE(now.IsTimeValid());
}

}  // namespace
}  // namespace tv
