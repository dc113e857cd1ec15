// The machine's time-zone offset in a fixed zone: Central European time
// (UTC+1, daylight time UTC+2 from the last Sunday of March to the last
// Sunday of October). The host build sets TZ for the test; under Wine the
// test run gives the Wine process TZ=Europe/Berlin, and the test checks that
// the system took it up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "lib/date/DateTime.h"

namespace tv {
namespace {

class CentralEuropeanZone : public testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    TIME_ZONE_INFORMATION info{};
    if (GetTimeZoneInformation(&info) == TIME_ZONE_ID_INVALID || info.Bias != -60 || info.DaylightBias != -60 ||
        info.DaylightDate.wMonth != 3) {
      GTEST_SKIP() << "the system's zone is not Central European (run with TZ=Europe/Berlin)";
    }
#else
    const char* old = std::getenv("TZ");
    hadZone_ = old != nullptr;
    if (hadZone_) oldZone_ = old;
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
#endif
  }

  void TearDown() override {
#ifndef _WIN32
    if (hadZone_) {
      setenv("TZ", oldZone_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
#endif
  }

 private:
  bool hadZone_ = false;
  std::string oldZone_;
};

struct LocalOffset {
  DateTime local;
  int32_t offset;
};

TEST_F(CentralEuropeanZone, OffsetOfADate) {
  const LocalOffset kCases[] = {
      {DateTime::FromDateAndTime(12, 17, 2026, 16, 5, 9), 60},
      {DateTime::FromDateAndTime(7, 4, 2026, 10, 0, 0), 120},
      {DateTime::FromDateAndTime(3, 29, 2026, 1, 30, 0), 60},  // just before the change
      {DateTime::FromDateAndTime(3, 29, 2026, 4, 0, 0), 120},  // just after it
      {DateTime::FromDateAndTime(10, 25, 2026, 4, 0, 0), 60},
      {DateTime::FromDateAndTime(6, 1, 2019, 12, 0, 0), 120},  // another year's rules
      {DateTime::FromDate(7, 4, 2026), 120},                   // no time: noon
  };
  for (const LocalOffset& c : kCases) {
    EXPECT_EQ(c.local.TimeZoneOffset(), c.offset) << c.local.Format("m/d/yy H:ii").c_str();
  }
}

TEST_F(CentralEuropeanZone, UtcToLocal) {
  DateTime winter = DateTime::FromDateAndTime(12, 31, 2026, 23, 30, 0);
  winter.UtcToLocal();
  EXPECT_STREQ(winter.Format("m/d/yy HH:ii").c_str(), "1/1/2027 00:30");
  DateTime summer = DateTime::FromDateAndTime(7, 4, 2026, 10, 0, 0);
  summer.UtcToLocal();
  EXPECT_EQ(summer.hour, 12);
  DateTime dateOnly = DateTime::FromDate(7, 4, 2026);
  dateOnly.UtcToLocal();  // nothing to convert without a time
  EXPECT_FALSE(dateOnly.IsTimeValid());
  EXPECT_EQ(dateOnly.day, 4);
}

TEST_F(CentralEuropeanZone, ZoneToken) {
  EXPECT_STREQ(DateTime::FromDateAndTime(12, 17, 2026, 16, 5, 9).Format("H:ii b").c_str(), "16:05 +0100");
  EXPECT_STREQ(DateTime::FromDateAndTime(7, 4, 2026, 10, 0, 0).Format("b").c_str(), "+0200");
}

TEST_F(CentralEuropeanZone, ParsedZoneToLocal) {
  DateTime t;
  DateParseOptions options;
  options.referenceYear = 2026;
  ASSERT_TRUE(t.ParseDateTime("Fri, 25 Dec 2026 10:00:00 -0500", ZoneTarget::kLocal, options));
  EXPECT_STREQ(t.Format("m/d/yy HH:ii:ss").c_str(), "12/25/2026 16:00:00");
  ASSERT_TRUE(t.ParseDateTime("2026-07-04T10:00:00Z", ZoneTarget::kLocal, options));
  EXPECT_STREQ(t.Format("HH:ii").c_str(), "12:00");
  ASSERT_TRUE(t.ParseDateTime("2026-07-04 10:00 +0200", ZoneTarget::kUtc, options));
  EXPECT_STREQ(t.Format("HH:ii").c_str(), "08:00");
}

}  // namespace
}  // namespace tv
