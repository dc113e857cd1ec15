// Adding days, hours and minutes, seconds since the epoch of the day count,
// differences and the ordering of dates.
#include <gtest/gtest.h>

#include "lib/date/DateTime.h"

namespace tv {
namespace {

// The tests move dates by days, hours and minutes, turn them into seconds, compare them and
// convert them to other date structures and back. Two rules run through them: a date and a time
// can each be missing on their own, and weekday and day number must follow when the calendar
// fields move. The addition table starts from one fixed moment near the end of a year, so that
// small steps already cross a day, month or year.
struct AddCase {
  const char* what;
  // Amounts to add, negative to go back. Each row sets just one of them, so a failure points to
  // one adding method.
  int32_t days, hours, minutes;
  // start: 31 December 2026 23:30:10
  int32_t month, day, year, hour, minute;
};

TEST(DateTime, AddCarriesInBothDirections) {
  constexpr AddCase kCases[] = {
      {"minutes into the next year", 0, 0, 45, 1, 1, 2027, 0, 15},
      {"minutes back", 0, 0, -31, 12, 31, 2026, 22, 59},
      {"a day of minutes back", 0, 0, -1440, 12, 30, 2026, 23, 30},
      {"hours forward", 0, 1, 0, 1, 1, 2027, 0, 30},
      {"hours back over days", 0, -48, 0, 12, 29, 2026, 23, 30},
      {"hours back one day and a bit", 0, -24 - 23, 0, 12, 30, 2026, 0, 30},
      {"days over February", 60, 0, 0, 3, 1, 2027, 23, 30},
      {"days back", -365, 0, 0, 12, 31, 2025, 23, 30},
  };
  for (const AddCase& c : kCases) {
    SCOPED_TRACE(c.what);
    DateTime t = DateTime::FromDateAndTime(12, 31, 2026, 23, 30, 10);
    // The three calls work on the same value in turn. For -47 hours, 31 December 23:30 less 48
    // hours is 29 December 23:30, and one hour more gives 30 December 0:30.
    t.AddDays(c.days);
    t.AddHours(c.hours);
    t.AddMinutes(c.minutes);
    EXPECT_EQ(t.month, c.month);
    EXPECT_EQ(t.day, c.day);
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.minute, c.minute);
    // No step is finer than a minute, so the seconds must come through every carry unchanged.
    EXPECT_EQ(t.second, 10);
    // The weekday is stored in the value, so a carry that moves the date must refresh it along
    // with the day number.
    EXPECT_EQ(t.weekday, WeekdayOfDayNumber(t.dayNumber));
    EXPECT_TRUE(t.IsDateValid());
  }
}

TEST(DateTime, AddingToNothingChangesNothing) {
  DateTime none;
  none.AddDays(5);
  EXPECT_FALSE(none.IsDateValid());
  EXPECT_EQ(none.dayNumber, 0);
  DateTime dateOnly = DateTime::FromDate(3, 1, 2026);
  // Thirty hours would cross into the next day, but without a time there is nothing to carry from,
  // so the call must leave the date alone.
  dateOnly.AddHours(30);
  dateOnly.AddMinutes(-5000);
  EXPECT_EQ(dateOnly.day, 1);
  EXPECT_FALSE(dateOnly.IsTimeValid());
}

TEST(DateTime, SecondsSinceTheEpochOfTheDayCount) {
  const DateTime t = DateTime::FromDateAndTime(1, 1, 2000, 1, 2, 3);
  // The factor is the day number of 1 January 2000. The product is about 212 billion, which does
  // not fit in 32 bits, hence the 64-bit literal.
  EXPECT_EQ(t.Seconds(), int64_t{2451544} * 86400 + 3600 + 120 + 3);
  const DateTime dateOnly = DateTime::FromDate(1, 1, 2000);
  // A date without a time counts as its midnight.
  EXPECT_EQ(dateOnly.Seconds(), int64_t{2451544} * 86400);
  DateTime timeOnly;
  timeOnly.SetTime(1, 2, 3);
  // A time without a date counts from day number 0: 3600 + 120 + 3 = 3723.
  EXPECT_EQ(timeOnly.Seconds(), 3723);
}

TEST(DateTime, Differences) {
  const DateTime a = DateTime::FromDateAndTime(3, 1, 2024, 0, 0, 30);
  const DateTime b = DateTime::FromDateAndTime(2, 28, 2024, 23, 0, 0);
  // 2024 is a leap year: 29 February lies between.
  EXPECT_EQ(SecondsBetween(a, b), 86400 + 3600 + 30);
  // The result is the first argument minus the second, in whole minutes; the 30 seconds left over
  // are dropped.
  EXPECT_EQ(MinutesBetween(a, b), 1440 + 60);
  EXPECT_EQ(SecondsBetween(b, a), -(86400 + 3600 + 30));
}

TEST(DateTime, DistanceToNow) {
  DateTime hourAgo = DateTime::NowUtc();
  hourAgo.AddHours(-1);
  const int64_t seconds = SecondsToNowUtc(hourAgo);
  // A past moment gives a positive distance. The clock runs on between the two readings, so the
  // result can exceed 3600; the upper bound leaves two minutes for a slow run.
  EXPECT_GE(seconds, 3600);
  EXPECT_LT(seconds, 3600 + 120);
  DateTime dayAhead = DateTime::NowLocal();
  dayAhead.AddDays(1);
  const int64_t minutes = MinutesToNowLocal(dayAhead);
  // A future moment gives a negative distance, about -1440 minutes, with a minute of room on
  // either side.
  EXPECT_LE(minutes, -1439);
  EXPECT_GE(minutes, -1441);
}

TEST(DateTime, CompareDates) {
  const DateTime none;
  const DateTime early = DateTime::FromDateAndTime(12, 24, 2026, 23, 0, 0);
  const DateTime lateMorning = DateTime::FromDateAndTime(12, 25, 2026, 9, 0, 0);
  const DateTime lateEvening = DateTime::FromDateAndTime(12, 25, 2026, 21, 0, 0);
  const DateTime lateNoTime = DateTime::FromDate(12, 25, 2026);
  EXPECT_LT(CompareDates(none, early), 0);  // an invalid date sorts first
  EXPECT_GT(CompareDates(early, none), 0);
  EXPECT_EQ(CompareDates(none, DateTime()), 0);
  EXPECT_LT(CompareDates(early, lateMorning), 0);
  EXPECT_EQ(CompareDates(lateMorning, lateEvening), 0);  // dates only
  // The third argument makes the time decide between equal dates.
  EXPECT_LT(CompareDates(lateMorning, lateEvening, true), 0);
  EXPECT_GT(CompareDates(lateEvening, lateMorning, true), 0);
  // With times compared, a date without a time sorts before the same date with one.
  EXPECT_LT(CompareDates(lateNoTime, lateMorning, true), 0);
  EXPECT_EQ(CompareDates(lateNoTime, lateNoTime, true), 0);
}

TEST(DateTime, FileStampRoundTrip) {
  const DateTime t = DateTime::FromDateAndTime(12, 17, 2026, 16, 5, 9);
  const FileStamp s = t.ToFileStamp();
  EXPECT_EQ(s.year, 2026);
  EXPECT_EQ(s.month, 12);
  EXPECT_EQ(s.day, 17);
  EXPECT_EQ(s.hour, 16);
  EXPECT_EQ(s.minute, 5);
  EXPECT_EQ(s.second, 9);
  const DateTime back = DateTime::FromFileStamp(s);
  EXPECT_EQ(back.dayNumber, t.dayNumber);
  // The stamp holds no weekday, so it has to be worked out again from the date; 5 is Thursday when
  // Sunday is 1.
  EXPECT_EQ(back.weekday, 5);
  EXPECT_EQ(back.Seconds(), t.Seconds());

  // A missing date and a missing time must stay missing in both directions and not turn into a
  // real date or midnight.
  const FileStamp none = DateTime().ToFileStamp();
  EXPECT_FALSE(none.HasDate());
  EXPECT_FALSE(none.HasTime());
  const DateTime fromNone = DateTime::FromFileStamp(none);
  EXPECT_FALSE(fromNone.IsDateValid());
  EXPECT_FALSE(fromNone.IsTimeValid());
}

TEST(DateTime, SystemTimeRoundTrip) {
  const DateTime t = DateTime::FromDateAndTime(12, 25, 2026, 7, 8, 9);
  SystemTimeFields st;
  // The checks below read the fields this call fills in, so a failure ends the test here.
  ASSERT_TRUE(t.ToSystemTime(&st));
  EXPECT_EQ(st.year, 2026);
  EXPECT_EQ(st.month, 12);
  EXPECT_EQ(st.day, 25);
  EXPECT_EQ(st.dayOfWeek, 5);  // Friday, counted from Sunday = 0
  EXPECT_EQ(st.hour, 7);
  const DateTime back = DateTime::FromSystemTime(st);
  EXPECT_EQ(back.Seconds(), t.Seconds());
  // Years the structure cannot hold and values without a time are refused.
  EXPECT_FALSE(DateTime::FromDateAndTime(1, 1, 1600, 0, 0, 0).ToSystemTime(&st));
  EXPECT_FALSE(DateTime::FromDate(1, 1, 2026).ToSystemTime(&st));
}

}  // namespace
}  // namespace tv
