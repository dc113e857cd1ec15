/*
 * Converts between date stamps and system file times by way of SYSTEMTIME, whose calendar fields
 * match those of a stamp.
 */
#include "lib/file/FileTime.h"

namespace tv {

bool StampToFileTime(const FileStamp& stamp, StampZone zone, FILETIME& out) {
  if (!stamp.HasDate()) return false;
  // Zeroed fields make a stamp without a time midnight, and leave the milliseconds at zero.
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(stamp.year);
  st.wMonth = static_cast<WORD>(stamp.month);
  st.wDay = static_cast<WORD>(stamp.day);
  if (stamp.HasTime()) {
    st.wHour = static_cast<WORD>(stamp.hour);
    st.wMinute = static_cast<WORD>(stamp.minute);
    st.wSecond = static_cast<WORD>(stamp.second);
  }
  if (zone == StampZone::kLocal) {
    // The rules of the stamp's own year, not today's daylight saving state.
    SYSTEMTIME utc;
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &st, &utc)) return false;
    st = utc;
  }
  return SystemTimeToFileTime(&st, &out) != FALSE;
}

FileStamp FileTimeToStamp(const FILETIME& time, bool toLocal) {
  FileStamp stamp;
  SYSTEMTIME st;
  // A time that cannot be converted gives a default-constructed stamp.
  if (!FileTimeToSystemTime(&time, &st)) return stamp;
  if (toLocal) {
    SYSTEMTIME local;
    // If the conversion to local time fails, the stamp keeps the UTC values.
    if (SystemTimeToTzSpecificLocalTime(nullptr, &st, &local)) st = local;
  }
  // Milliseconds are dropped, so a round trip keeps whole seconds only.
  stamp.year = st.wYear;
  stamp.month = st.wMonth;
  stamp.day = st.wDay;
  stamp.hour = st.wHour;
  stamp.minute = st.wMinute;
  stamp.second = st.wSecond;
  return stamp;
}

}  // namespace tv
