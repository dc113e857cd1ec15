// The host build takes the offset from the C library's zone rules (TZ).
#include <ctime>

#include "lib/date/TimeZoneRules.h"

namespace tv {

int32_t DateTime::TimeZoneOffset() const {
  const DateTime at = OffsetReferenceDate(*this);
  std::tm parts{};
  parts.tm_year = at.year - 1900;
  parts.tm_mon = at.month - 1;
  parts.tm_mday = at.day;
  parts.tm_hour = at.hour;
  parts.tm_min = at.minute;
  parts.tm_sec = at.second;
  parts.tm_isdst = -1;  // let the rules of that date decide
  const std::time_t t = std::mktime(&parts);
  std::tm local{};
  if (t == static_cast<std::time_t>(-1) || localtime_r(&t, &local) == nullptr) return 0;
  return static_cast<int32_t>(local.tm_gmtoff / 60);
}

}  // namespace tv
