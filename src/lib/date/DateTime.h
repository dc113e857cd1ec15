// The library's calendar value: a day number with its calendar fields and an
// optional time of day, with arithmetic, comparison, texts and parsing.
#pragma once

#include <cstdint>

#include "lib/date/Calendar.h"
#include "lib/date/FileStamp.h"
#include "lib/text/String.h"

namespace tv {

// The fields of the system's time structure, in its order, so that the
// Windows layer can copy one into the other field by field.
struct SystemTimeFields {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;  // 0 = Sunday
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

// Patterns used when none is given.
inline constexpr const char* kDefaultDateTimePattern = "m/d/y h:ii:ssap";
inline constexpr const char* kDefaultDatePattern = "m/d/y";
inline constexpr const char* kDefaultTimePattern = "h:ii:ssap";

// What a numeric zone in a parsed text is turned into.
enum class ZoneTarget {
  kLocal,  // local time of this machine: the zone is removed and the date's own offset added
  kUtc,
};

struct DateParseOptions {
  bool dayFirst = false;      // 25/12/26 rather than 12/25/26
  int32_t referenceYear = 0;  // two-digit years move next to it; 0: the current local year
};

// Which of the locale's date formats FormatLocaleDate uses.
enum class LocaleDateStyle {
  kLongWithoutWeekday,  // the first long format without the weekday name
  kLongDefault,
  kShortDefault,
};

class DateTime {
 public:
  int32_t dayNumber = 0;  // Julian Day Number minus one; 0: no date
  int32_t month = 0;      // 1-12
  int32_t day = 0;
  int32_t year = 0;     // kNoYear: no year
  int32_t weekday = 0;  // 1 = Sunday ... 7 = Saturday
  int32_t hour = -1;    // 0-23; -1: no time
  int32_t minute = -1;
  int32_t second = -1;

  static DateTime NowLocal();
  static DateTime NowUtc();
  static DateTime FromDate(int32_t month, int32_t day, int32_t year);
  static DateTime FromDateAndTime(int32_t month, int32_t day, int32_t year, int32_t hour, int32_t minute,
                                  int32_t second);
  static DateTime FromFileStamp(const FileStamp& stamp);
  static DateTime FromSystemTime(const SystemTimeFields& time);

  // Recomputes the day number and the weekday. A date that does not exist in
  // the calendar keeps its fields but gets no day number, so it stays invalid.
  bool SetDate(int32_t month, int32_t day, int32_t year);
  // Recomputes month, day, year and weekday; 0 or less clears the date.
  void SetDayNumber(int32_t dayNumber);
  void ClearDate();
  bool SetTime(int32_t hour, int32_t minute, int32_t second);
  void ClearTime();

  bool IsDateValid() const;
  bool IsTimeValid() const;

  // No date gives month 0, no time hour -1.
  FileStamp ToFileStamp() const;
  // False (and the structure untouched) unless date and time are valid and the
  // year fits the structure.
  bool ToSystemTime(SystemTimeFields* out) const;

  // Adding to an invalid date or time changes nothing. Hours and minutes carry
  // into days and hours in both directions.
  void AddDays(int32_t days);
  void AddHours(int32_t hours);
  void AddMinutes(int32_t minutes);

  // Day number * 86400 + the seconds of the day; the date part counts as 0
  // when the date is invalid, the time part is left out when the time is.
  int64_t Seconds() const;

  // Minutes east of UTC at this date (noon when there is no time; now when
  // there is no date), by the system's rules for that year when it has them.
  int32_t TimeZoneOffset() const;
  // Adds the offset, when both date and time are valid.
  void UtcToLocal();

  // Pattern language of the date texts (see DateFormat.cpp); null: the
  // default date-and-time pattern. 8-bit text.
  String Format(const char* pattern = nullptr) const;
  // The date in one of the locale's formats (the user's locale, or the
  // system's); explicitFormat, when given, is a locale picture such as
  // TV_W("d MMMM yyyy") and wins over the style. UTF-16 text.
  String FormatLocaleDate(LocaleDateStyle style = LocaleDateStyle::kLongWithoutWeekday, bool systemLocale = false,
                          const WChar* explicitFormat = nullptr) const;

  // 8-bit text as people and servers write it. ParseDate and ParseDateTime
  // report whether a valid date was read (on failure the date is cleared);
  // ParseTime reports whether a valid time was read. ParseDateTime leaves the
  // time invalid when the text holds none.
  bool ParseDate(const char* text, const DateParseOptions& options = {});
  bool ParseTime(const char* text);
  bool ParseDateTime(const char* text, ZoneTarget target = ZoneTarget::kLocal, const DateParseOptions& options = {});
};

// "January" ... "December", "Sunday" ... "Saturday"; "" out of range.
const char* MonthName(int32_t month);
const char* WeekdayName(int32_t weekday);

int64_t SecondsBetween(const DateTime& later, const DateTime& earlier);
int64_t MinutesBetween(const DateTime& later, const DateTime& earlier);
int64_t SecondsToNowUtc(const DateTime& utc);
int64_t MinutesToNowLocal(const DateTime& local);

// Negative, 0 or positive. An invalid date sorts before a valid one, two
// invalid dates are equal; with withTime the times decide a tie (an invalid
// time before a valid one).
int CompareDates(const DateTime& a, const DateTime& b, bool withTime = false);

}  // namespace tv
