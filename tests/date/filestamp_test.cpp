// File stamps: ordering with missing dates and times, the 2-second tolerance
// and the text form.
#include <gtest/gtest.h>

#include "lib/date/FileStamp.h"

namespace tv {
namespace {

// The tests compare pairs of file stamps built from plain numbers and check the sign, or for small
// gaps the exact seconds, of the result. The date decides first and then the time, with separate
// rules for a missing date and a missing time. A last test fixes the text form.
FileStamp Stamp(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second) {
  return FileStamp{year, month, day, hour, minute, second};
}

TEST(FileStamp, LessThanTwoSecondsApartIsEqual) {
  const FileStamp base = Stamp(2026, 12, 17, 16, 5, 9);
  EXPECT_EQ(CompareFileStamps(Stamp(2026, 12, 17, 16, 5, 10), base), 0);
  EXPECT_EQ(CompareFileStamps(Stamp(2026, 12, 17, 16, 5, 8), base), 0);
  EXPECT_TRUE(FileStampsEqual(Stamp(2026, 12, 17, 16, 5, 10), base));
  // From two seconds on, the result is the signed difference itself. The tolerance does not chain:
  // :07 matches :08 and :08 matches :09, yet :07 and :09 differ, so this is no strict order for
  // sorting.
  EXPECT_EQ(CompareFileStamps(Stamp(2026, 12, 17, 16, 5, 11), base), 2);
  EXPECT_EQ(CompareFileStamps(Stamp(2026, 12, 17, 16, 5, 7), base), -2);
  EXPECT_FALSE(FileStampsEqual(Stamp(2026, 12, 17, 16, 5, 11), base));
}

TEST(FileStamp, DifferenceCountsAcrossDays) {
  EXPECT_EQ(CompareFileStamps(Stamp(2026, 12, 18, 0, 0, 0), Stamp(2026, 12, 17, 0, 0, 0)), 86400);
  // The difference is taken over the full date and time, so ten seconds across New Year count as
  // 10.
  EXPECT_EQ(CompareFileStamps(Stamp(2027, 1, 1, 0, 0, 0), Stamp(2026, 12, 31, 23, 59, 50)), 10);
  // One second across midnight is still within the tolerance.
  EXPECT_EQ(CompareFileStamps(Stamp(2027, 1, 1, 0, 0, 0), Stamp(2026, 12, 31, 23, 59, 59)), 0);
  EXPECT_LT(CompareFileStamps(Stamp(2025, 6, 1, 12, 0, 0), Stamp(2026, 1, 1, 0, 0, 0)), 0);
  EXPECT_GT(CompareFileStamps(Stamp(2026, 2, 1, 0, 0, 0), Stamp(2026, 1, 31, 0, 0, 0)), 0);
}

TEST(FileStamp, MissingDateSortsAfterAPresentOne) {
  const FileStamp dated = Stamp(2026, 12, 17, 16, 5, 9);
  // Zeros in the date fields mean that there is no date.
  const FileStamp undated = Stamp(0, 0, 0, 16, 5, 9);
  // This is the reverse of CompareDates, where an invalid date comes first.
  EXPECT_GT(CompareFileStamps(undated, dated), 0);
  EXPECT_LT(CompareFileStamps(dated, undated), 0);
  EXPECT_EQ(CompareFileStamps(FileStamp(), FileStamp()), 0);
  // When both dates are missing the times are compared, with the same tolerance: one second apart
  // is equal, five seconds are not.
  EXPECT_EQ(CompareFileStamps(Stamp(0, 0, 0, 10, 0, 0), Stamp(0, 0, 0, 10, 0, 1)), 0);
  EXPECT_GT(CompareFileStamps(Stamp(0, 0, 0, 10, 0, 5), Stamp(0, 0, 0, 10, 0, 0)), 0);
}

TEST(FileStamp, MissingTimeSortsBeforeAPresentOne) {
  // An hour of -1 marks the time as missing, which is different from midnight.
  const FileStamp noTime = Stamp(2026, 12, 17, -1, 0, 0);
  const FileStamp midnight = Stamp(2026, 12, 17, 0, 0, 0);
  EXPECT_LT(CompareFileStamps(noTime, midnight), 0);
  EXPECT_GT(CompareFileStamps(midnight, noTime), 0);
  // Once the hour marks the time as missing, the minutes no longer count.
  EXPECT_EQ(CompareFileStamps(noTime, Stamp(2026, 12, 17, -1, 30, 0)), 0);
  // The date still decides first.
  EXPECT_GT(CompareFileStamps(Stamp(2026, 12, 18, -1, 0, 0), midnight), 0);
}

TEST(FileStamp, Text) {
  // Each part after the year is padded to two digits.
  EXPECT_STREQ(FileStampText(Stamp(2026, 1, 5, 4, 3, 2)).c_str(), "2026/01/05 04:03:02");
  EXPECT_STREQ(FileStampText(Stamp(2026, 12, 17, 16, 5, 9)).c_str(), "2026/12/17 16:05:09");
}

}  // namespace
}  // namespace tv
