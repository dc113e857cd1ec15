// The offset against what the system itself reports for the zone it runs in.
#include <gtest/gtest.h>

#include <windows.h>

#include "lib/date/SystemTimeWin.h"

namespace tv {
namespace {

int64_t MinutesOf(const SYSTEMTIME& st) { return DateTimeFromSystemTime(st).Seconds() / 60; }

// Noon UTC on the 1st and 15th of every month over ten years: far from the
// transitions, where a local time would be ambiguous.
TEST(ZoneOffsetWin, MatchesTheSystemsLocalTime) {
  int checked = 0;
  for (WORD year = 2019; year <= 2028; ++year) {
    for (WORD month = 1; month <= 12; ++month) {
      for (WORD day : {1, 15}) {
        SYSTEMTIME utc{};
        utc.wYear = year;
        utc.wMonth = month;
        utc.wDay = day;
        utc.wHour = 12;
        SYSTEMTIME local{};
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
        const int64_t expected = MinutesOf(local) - MinutesOf(utc);
        EXPECT_EQ(DateTimeFromSystemTime(local).TimeZoneOffset(), expected) << year << "-" << month << "-" << day;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, 240);
}

TEST(ZoneOffsetWin, NowMatchesTheSystemClocks) {
  SYSTEMTIME local{};
  SYSTEMTIME utc{};
  GetLocalTime(&local);
  GetSystemTime(&utc);
  const int64_t expected = MinutesOf(local) - MinutesOf(utc);
  // The two clocks are read a moment apart; allow the minute to turn.
  const int64_t offset = DateTime().TimeZoneOffset();  // no date: now
  EXPECT_LE(offset - expected, 1);
  EXPECT_GE(offset - expected, -1);
}

TEST(ZoneOffsetWin, CurrentRulesAgreeWithThePerYearRules) {
  TIME_ZONE_INFORMATION info{};
  const DWORD zone = GetTimeZoneInformation(&info);
  ASSERT_NE(zone, TIME_ZONE_ID_INVALID);
  int32_t expected = -info.Bias;
  if (zone == TIME_ZONE_ID_DAYLIGHT) expected -= info.DaylightBias;
  if (zone == TIME_ZONE_ID_STANDARD) expected -= info.StandardBias;
  EXPECT_EQ(DateTime::NowLocal().TimeZoneOffset(), expected);
}

TEST(LocaleDateWin, LongDefaultIsTheSystemsLongDate) {
  const DateTime t = DateTime::FromDate(12, 25, 2026);
  SYSTEMTIME st{};
  st.wYear = 2026;
  st.wMonth = 12;
  st.wDay = 25;
  st.wDayOfWeek = 5;
  wchar_t buffer[512];
  ASSERT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &st, nullptr, buffer, 512), 0);
  EXPECT_TRUE(t.FormatLocaleDate(LocaleDateStyle::kLongDefault).EqualW(buffer));
  ASSERT_GT(GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer, 512), 0);
  EXPECT_TRUE(t.FormatLocaleDate(LocaleDateStyle::kShortDefault).EqualW(buffer));
  ASSERT_GT(GetDateFormatW(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer, 512), 0);
  EXPECT_TRUE(t.FormatLocaleDate(LocaleDateStyle::kShortDefault, true).EqualW(buffer));
}

}  // namespace
}  // namespace tv
