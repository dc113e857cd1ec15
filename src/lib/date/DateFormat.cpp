// The pattern language of date texts. A pattern is read character by
// character; a doubled letter is matched before the single one, and every
// character that is not a token is copied:
//   d dd D DD    day: 7, 07, 7th, Seventh
//   m mm M MM    month: 12, 12, Dec, December
//   y yy Y YY    year: 26, 2026, Twenty Six, Twenty Twenty Six
//   w ww W WW    weekday: 6, 06, Fri, Friday
//   h hh H HH    hour on the 12-hour clock (0 shows as 12) / on the 24-hour clock
//   i ii s ss    minute, second
//   ap AP        a / p, a.m. / p.m.
//   b            time-zone offset of the date: +0100
#include "lib/date/DateTime.h"
#include "lib/date/NumberText.h"

namespace tv {

namespace {

int32_t NonNegativeModulo(int32_t value, int32_t divisor) {
  const int32_t r = value % divisor;
  return r < 0 ? r + divisor : r;
}

int32_t TwelveHourClock(int32_t hour) {
  if (hour == 0) return 12;
  return hour > 12 ? hour - 12 : hour;
}

// Appends the token at p and returns its length, or 0 when p starts no token.
int AppendToken(String& out, const DateTime& t, const char* p) {
  const char c = p[0];
  const bool doubled = p[1] == c;
  switch (c) {
    case 'd':
      out.AppendFormat(doubled ? "%02d" : "%d", t.day);
      return doubled ? 2 : 1;
    case 'D':
      if (doubled) {
        out.Append(OrdinalToWords(t.day));
      } else {
        out.AppendFormat("%d%s", t.day, OrdinalSuffix(t.day));
      }
      return doubled ? 2 : 1;
    case 'm':
      out.AppendFormat(doubled ? "%02d" : "%d", t.month);
      return doubled ? 2 : 1;
    case 'M':
      if (doubled) {
        out.Append(MonthName(t.month));
      } else {
        out.Append(MonthName(t.month), TextLength(MonthName(t.month)) < 3 ? 0 : 3);
      }
      return doubled ? 2 : 1;
    case 'y':
      if (doubled) {
        out.AppendFormat("%04d", t.year);
      } else {
        out.AppendFormat("%02d", NonNegativeModulo(t.year, 100));
      }
      return doubled ? 2 : 1;
    case 'Y':
      if (doubled) {
        out.Append(YearToWords(t.year));
      } else {
        const int32_t lastTwo = NonNegativeModulo(t.year, 100);
        if (lastTwo < 10) out.Append("Oh ");
        out.Append(NumberToWords(int64_t{lastTwo}));
      }
      return doubled ? 2 : 1;
    case 'w':
      out.AppendFormat(doubled ? "%02d" : "%d", t.weekday);
      return doubled ? 2 : 1;
    case 'W':
      if (doubled) {
        out.Append(WeekdayName(t.weekday));
      } else {
        out.Append(WeekdayName(t.weekday), TextLength(WeekdayName(t.weekday)) < 3 ? 0 : 3);
      }
      return doubled ? 2 : 1;
    case 'h':
      out.AppendFormat(doubled ? "%02d" : "%d", TwelveHourClock(t.hour));
      return doubled ? 2 : 1;
    case 'H':
      out.AppendFormat(doubled ? "%02d" : "%d", t.hour);
      return doubled ? 2 : 1;
    case 'i':
      out.AppendFormat(doubled ? "%02d" : "%d", t.minute);
      return doubled ? 2 : 1;
    case 's':
      out.AppendFormat(doubled ? "%02d" : "%d", t.second);
      return doubled ? 2 : 1;
    case 'a':
      if (p[1] != 'p') return 0;
      out.Append(t.hour < 12 ? 'a' : 'p');
      return 2;
    case 'A':
      if (p[1] != 'P') return 0;
      out.Append(t.hour <= 11 ? "a.m." : "p.m.");
      return 2;
    case 'b': {
      const int32_t offset = t.TimeZoneOffset();
      const int32_t magnitude = offset < 0 ? -offset : offset;
      out.AppendFormat("%c%02d%02d", offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
      return 1;
    }
    default:
      return 0;
  }
}

}  // namespace

String DateTime::Format(const char* pattern) const {
  if (pattern == nullptr) pattern = kDefaultDateTimePattern;
  String out;
  for (const char* p = pattern; *p != '\0';) {
    const int used = AppendToken(out, *this, p);
    if (used > 0) {
      p += used;
    } else {
      out.Append(*p);
      ++p;
    }
  }
  return out;
}

}  // namespace tv
