/*
 * Reads the system clock as local time or UTC through the C library, whose months count from 0 and
 * years from 1900, so both are shifted before a DateTime is built.
 */
#include <ctime>

#include "lib/date/DateTime.h"

namespace tv {

namespace {

DateTime FromParts(const std::tm& parts) {
  return DateTime::FromDateAndTime(parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900, parts.tm_hour, parts.tm_min,
                                   parts.tm_sec > 59 ? 59 : parts.tm_sec);  // no leap second
}

}  // namespace

DateTime DateTime::NowLocal() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return FromParts(parts);
}

DateTime DateTime::NowUtc() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  return FromParts(parts);
}

}  // namespace tv
