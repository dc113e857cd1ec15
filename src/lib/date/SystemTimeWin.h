// Conversions between the system's SYSTEMTIME and the library's date values,
// for the Windows layers (files, registry, time zone) only.
#pragma once

#include <windows.h>

#include "lib/date/DateTime.h"

namespace tv {

static_assert(sizeof(SystemTimeFields) == sizeof(SYSTEMTIME), "same fields, same order");

inline SystemTimeFields ToSystemTimeFields(const SYSTEMTIME& st) {
  SystemTimeFields f;
  f.year = st.wYear;
  f.month = st.wMonth;
  f.dayOfWeek = st.wDayOfWeek;
  f.day = st.wDay;
  f.hour = st.wHour;
  f.minute = st.wMinute;
  f.second = st.wSecond;
  f.milliseconds = st.wMilliseconds;
  return f;
}

inline SYSTEMTIME ToSystemTime(const SystemTimeFields& f) {
  SYSTEMTIME st{};
  st.wYear = f.year;
  st.wMonth = f.month;
  st.wDayOfWeek = f.dayOfWeek;
  st.wDay = f.day;
  st.wHour = f.hour;
  st.wMinute = f.minute;
  st.wSecond = f.second;
  st.wMilliseconds = f.milliseconds;
  return st;
}

inline DateTime DateTimeFromSystemTime(const SYSTEMTIME& st) {
  return DateTime::FromSystemTime(ToSystemTimeFields(st));
}

// False when the value has no valid date and time in the structure's range.
inline bool SystemTimeFromDateTime(const DateTime& t, SYSTEMTIME* out) {
  SystemTimeFields f;
  if (!t.ToSystemTime(&f)) return false;
  *out = ToSystemTime(f);
  return true;
}

}  // namespace tv
