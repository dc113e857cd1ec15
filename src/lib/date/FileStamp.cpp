/*
 * Orders file times by reducing each to a day number and seconds of the day, so that one signed
 * count covers date and time, and writes a stamp as text.
 */
#include "lib/date/FileStamp.h"

#include "lib/date/Calendar.h"

namespace tv {

namespace {

int64_t SecondsOfDay(const FileStamp& s) { return int64_t{s.hour} * 3600 + int64_t{s.minute} * 60 + s.second; }

}  // namespace

int64_t CompareFileStamps(const FileStamp& a, const FileStamp& b) {
  int64_t days = 0;
  if (a.HasDate() != b.HasDate()) return a.HasDate() ? -kFileStampMissing : kFileStampMissing;
  if (a.HasDate()) {
    days = int64_t{DayNumberFromDate(a.month, a.day, a.year)} - DayNumberFromDate(b.month, b.day, b.year);
  }
  int64_t difference = days * 86400;
  if (a.HasTime() && b.HasTime()) {
    difference += SecondsOfDay(a) - SecondsOfDay(b);
  } else if (a.HasTime() != b.HasTime() && days == 0) {
    return a.HasTime() ? kFileStampMissing : -kFileStampMissing;
  }
  // Tested on the sum of days and seconds, so midnight is no barrier: 00:00:00 against 23:59:59 of
  // the day before is 86400 - 86399 = 1, which gives 0.
  if (difference > -2 && difference < 2) return 0;
  return difference;
}

String FileStampText(const FileStamp& s) {
  return StringPrintf("%d/%02d/%02d %02d:%02d:%02d", s.year, s.month, s.day, s.hour, s.minute, s.second);
}

}  // namespace tv
