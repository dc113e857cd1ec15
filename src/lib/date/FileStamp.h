// The six-field file time of file records, file listings and file comparisons.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

struct FileStamp {
  int32_t year = 0;
  int32_t month = 0;  // 0: no date
  int32_t day = 0;
  int32_t hour = -1;  // negative: no time
  int32_t minute = 0;
  int32_t second = 0;

  bool HasDate() const { return month != 0; }
  bool HasTime() const { return hour >= 0; }
};
static_assert(sizeof(FileStamp) == 24, "six 32-bit fields, as stored in the payload");

// What CompareFileStamps answers when exactly one stamp lacks its date or its
// time: far beyond any real difference, so that it never reads as equal.
inline constexpr int64_t kFileStampMissing = int64_t{1} << 48;

// Signed difference a - b in seconds: positive when a is later. A missing date
// sorts after a present one (two missing dates are equal); a missing time sorts
// before a present one (two missing times are equal). Differences of less than
// 2 seconds are 0, since some file systems keep times in 2-second steps.
int64_t CompareFileStamps(const FileStamp& a, const FileStamp& b);

inline bool FileStampsEqual(const FileStamp& a, const FileStamp& b) { return CompareFileStamps(a, b) == 0; }

// "%d/%02d/%02d %02d:%02d:%02d": year, month, day, hour, minute, second.
String FileStampText(const FileStamp& stamp);

}  // namespace tv
