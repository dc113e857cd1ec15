/*
 * Reads the Windows clock as local time or UTC and converts it to a DateTime.
 */
#include <windows.h>

#include "lib/date/SystemTimeWin.h"

namespace tv {

DateTime DateTime::NowLocal() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return DateTimeFromSystemTime(st);
}

DateTime DateTime::NowUtc() {
  SYSTEMTIME st;
  GetSystemTime(&st);
  return DateTimeFromSystemTime(st);
}

}  // namespace tv
