// The offset comes from the system's per-year zone rules where the system has
// them (Windows Vista and later), else from the current zone information.
#include <windows.h>

#include "lib/date/SystemTimeWin.h"
#include "lib/date/TimeZoneRules.h"

namespace tv {

namespace {

using TimeZoneForYearFunction = BOOL(WINAPI*)(USHORT, PDYNAMIC_TIME_ZONE_INFORMATION, LPTIME_ZONE_INFORMATION);

// kernel32 is mapped into every process, so asking for its handle loads nothing.
TimeZoneForYearFunction TimeZoneForYear() {
  static const TimeZoneForYearFunction function = [] {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    FARPROC address = kernel ? GetProcAddress(kernel, "GetTimeZoneInformationForYear") : nullptr;
    return reinterpret_cast<TimeZoneForYearFunction>(reinterpret_cast<void (*)()>(address));
  }();
  return function;
}

TimeZoneTransition TransitionFrom(const SYSTEMTIME& st) {
  TimeZoneTransition t;
  t.year = st.wYear;
  t.month = st.wMonth;
  t.dayOfWeek = st.wDayOfWeek;
  t.day = st.wDay;
  t.hour = st.wHour;
  t.minute = st.wMinute;
  t.second = st.wSecond;
  return t;
}

TimeZoneRules RulesFrom(const TIME_ZONE_INFORMATION& info) {
  TimeZoneRules rules;
  rules.bias = info.Bias;
  rules.standardBias = info.StandardBias;
  rules.daylightBias = info.DaylightBias;
  rules.standardDate = TransitionFrom(info.StandardDate);
  rules.daylightDate = TransitionFrom(info.DaylightDate);
  return rules;
}

}  // namespace

int32_t DateTime::TimeZoneOffset() const {
  const DateTime at = OffsetReferenceDate(*this);
  TIME_ZONE_INFORMATION info{};
  const TimeZoneForYearFunction forYear = TimeZoneForYear();
  // The system's structure holds years 1601 to 30827.
  if (forYear != nullptr && at.year >= 1601 && at.year <= 30827 &&
      forYear(static_cast<USHORT>(at.year), nullptr, &info)) {
    return OffsetByYearRules(RulesFrom(info), at);
  }
  const DWORD zone = GetTimeZoneInformation(&info);
  if (zone == TIME_ZONE_ID_INVALID) return 0;
  return OffsetByCurrentRules(RulesFrom(info), zone == TIME_ZONE_ID_DAYLIGHT);
}

}  // namespace tv
