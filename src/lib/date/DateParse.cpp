// Reading dates and times as people and servers write them:
//   12/25/26, 25.12.2026 (day first), 2026-12-25, 12/2026
//   Dec 25, 2026; Friday, December 25th, 2026; 25 Dec 2026; 25-Dec-26
//   12:30 pm, 7:05p, 10:00 a.m., 16:05:09
//   Fri, 25 Dec 2026 10:00:00 +0100 (also GMT, UTC and Z), 2026-12-25T10:00:00Z
#include <initializer_list>

#include "lib/date/DateTime.h"

namespace tv {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '.' || c == '-'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLetter(char c) { return IsAsciiLetter(static_cast<unsigned char>(c)); }
bool IsDigitChar(char c) { return IsDigit(static_cast<unsigned char>(c)); }

void SkipBlanks(const char*& p) {
  while (IsBlank(*p)) ++p;
}

// Digits at p as a number; false (p unchanged) when there is no digit.
// Long runs stop adding digits before they overflow.
bool ReadNumber(const char*& p, int32_t* value) {
  if (!IsDigitChar(*p)) return false;
  int64_t n = 0;
  while (IsDigitChar(*p)) {
    if (n < 100000000) n = n * 10 + (*p - '0');
    ++p;
  }
  *value = static_cast<int32_t>(n);
  return true;
}

// The name table entry (1-based) that the word at p spells in full or by at
// least its first three letters, without regard to case; 0 when none. On a
// match p moves past the word.
int32_t ReadName(const char*& p, const char* (*name)(int32_t), int32_t count) {
  const char* end = p;
  while (IsLetter(*end)) ++end;
  const int32_t length = static_cast<int32_t>(end - p);
  if (length < 3) return 0;
  for (int32_t i = 1; i <= count; ++i) {
    const char* candidate = name(i);
    if (length > TextLength(candidate)) continue;
    bool same = true;
    for (int32_t k = 0; k < length && same; ++k) {
      same = AsciiLower(static_cast<unsigned char>(p[k])) == AsciiLower(static_cast<unsigned char>(candidate[k]));
    }
    if (same) {
      p = end;
      return i;
    }
  }
  return 0;
}

// Blanks, then at most one of "/.-" or ',' with blanks round it. True when
// anything was skipped.
bool SkipSeparator(const char*& p, bool allowComma) {
  const char* start = p;
  SkipBlanks(p);
  if (IsSeparator(*p) || (allowComma && *p == ',')) {
    ++p;
    SkipBlanks(p);
  }
  return p != start;
}

void SkipOrdinalSuffix(const char*& p) {
  static constexpr const char* kSuffixes[4] = {"st", "nd", "rd", "th"};
  for (const char* suffix : kSuffixes) {
    if (AsciiLower(static_cast<unsigned char>(p[0])) == static_cast<unsigned char>(suffix[0]) &&
        AsciiLower(static_cast<unsigned char>(p[1])) == static_cast<unsigned char>(suffix[1]) && !IsLetter(p[2])) {
      p += 2;
      return;
    }
  }
}

// A number that is the start of a time ("10:30") is not part of the date; a
// colon that ends the date ("Dec 25, 2026: 10:30") does not make one.
bool ReadDateNumber(const char*& p, int32_t* value) {
  const char* at = p;
  if (!ReadNumber(at, value) || (at[0] == ':' && IsDigitChar(at[1]))) return false;
  p = at;
  return true;
}

// A year of 100 or less goes to the century that puts it nearest the
// reference year; ties go to the later century.
int32_t ExpandTwoDigitYear(int32_t year, int32_t referenceYear) {
  if (year < 0 || year > 100) return year;
  const int32_t century = referenceYear - (referenceYear % 100 + 100) % 100;
  int32_t best = year + century - 100;
  for (int32_t candidate : {year + century, year + century + 100}) {
    const int32_t bestDistance = best > referenceYear ? best - referenceYear : referenceYear - best;
    const int32_t distance = candidate > referenceYear ? candidate - referenceYear : referenceYear - candidate;
    if (distance <= bestDistance) best = candidate;
  }
  return best;
}

struct DateFields {
  int32_t month = 0;
  int32_t day = 0;
  int32_t year = kNoYear;
  // The day was read as the year because a time followed ("Dec 25 10:30");
  // a year after that time ("Fri Dec 25 10:30:00 2026") puts it back.
  bool dayTakenAsYear = false;
};

// The date forms with a month name first: "Dec 25, 2026", "December 2026".
bool ReadNamedMonthDate(const char*& p, DateFields* f) {
  f->month = ReadName(p, MonthName, 12);
  if (f->month == 0) return false;
  SkipSeparator(p, true);
  if (!ReadDateNumber(p, &f->day)) return false;
  SkipOrdinalSuffix(p);
  const char* beforeYear = p;
  SkipSeparator(p, true);
  if (!ReadDateNumber(p, &f->year)) {
    p = beforeYear;
    f->year = f->day;
    f->day = 1;
    f->dayTakenAsYear = true;
  }
  return true;
}

// The numeric forms: "12/25/26", "2026-12-25", "12/2026", and "25 Dec 2026".
bool ReadNumericDate(const char*& p, const DateParseOptions& options, DateFields* f) {
  int32_t first = 0;
  if (!ReadDateNumber(p, &first)) return false;
  const char* afterFirst = p;
  if (!SkipSeparator(p, false)) return false;
  if (IsLetter(*p)) {
    f->day = first;
    f->month = ReadName(p, MonthName, 12);
    if (f->month == 0) return false;
    SkipSeparator(p, true);
    return ReadDateNumber(p, &f->year);
  }
  int32_t second = 0;
  if (!ReadDateNumber(p, &second)) {
    p = afterFirst;
    return false;
  }
  const char* afterSecond = p;
  int32_t third = 0;
  if (!SkipSeparator(p, false) || !ReadDateNumber(p, &third)) {
    // Two numbers: month and year, on the first of the month.
    p = afterSecond;
    f->day = 1;
    if (first > 1000) {
      f->year = first;
      f->month = second;
    } else {
      f->month = first;
      f->year = second;
    }
    return true;
  }
  if (first > 1000 && third < 32) {
    f->year = first;
    f->month = second;
    f->day = third;
  } else if (options.dayFirst) {
    f->day = first;
    f->month = second;
    f->year = third;
  } else {
    f->month = first;
    f->day = second;
    f->year = third;
  }
  return true;
}

int32_t ReferenceYear(const DateParseOptions& options) {
  return options.referenceYear != 0 ? options.referenceYear : DateTime::NowLocal().year;
}

bool ReadDate(const char*& p, const DateParseOptions& options, DateFields* f) {
  SkipBlanks(p);
  const char* beforeWeekday = p;
  if (ReadName(p, WeekdayName, 7) != 0) {
    if (*p == '.') ++p;
    SkipBlanks(p);
    if (*p == ',') ++p;
    SkipBlanks(p);
  } else {
    p = beforeWeekday;
  }
  if (IsLetter(*p)) return ReadNamedMonthDate(p, f);
  if (IsDigitChar(*p)) return ReadNumericDate(p, options, f);
  return false;
}

// A time at p: hour ':' minute [':' second [fraction]] [a|p[.][m[.]]].
// Fills hour, minute and second (-1 each when no hour and minute are there)
// and reports whether anything was read.
bool ReadTime(const char*& p, int32_t* hour, int32_t* minute, int32_t* second) {
  *hour = *minute = *second = -1;
  const char* at = p;
  SkipBlanks(at);
  int32_t h = 0;
  int32_t m = 0;
  if (!ReadNumber(at, &h) || *at != ':') return false;
  ++at;
  if (!ReadNumber(at, &m)) return false;
  int32_t s = 0;
  const char* beforeSecond = at;
  SkipBlanks(at);
  if (*at == ':') {
    ++at;
    if (!ReadNumber(at, &s)) {
      at = beforeSecond;
      s = 0;
    } else if (*at == '.' && IsDigitChar(at[1])) {
      // Fractions of a second, as servers write them, are dropped.
      ++at;
      while (IsDigitChar(*at)) ++at;
    }
  } else {
    at = beforeSecond;
  }
  // The a.m./p.m. mark: a letter a or p alone, or followed by m, with the
  // optional dots; a word such as a zone name ("PST") is not a mark.
  const char* mark = at;
  SkipBlanks(mark);
  const char letter = static_cast<char>(AsciiLower(static_cast<unsigned char>(*mark)));
  if (letter == 'a' || letter == 'p') {
    const char* q = mark + 1;
    if (*q == '.') ++q;
    if (*q == 'm' || *q == 'M') {
      ++q;
      if (*q == '.') ++q;
    }
    if (!IsLetter(*q)) {
      if (letter == 'a' && h == 12) h = 0;
      if (letter == 'p' && h < 12) h += 12;
      at = q;
    }
  }
  *hour = h;
  *minute = m;
  *second = s;
  p = at;
  return true;
}

// A numeric zone "+hhmm" (also "+hh:mm" and "+hh") or GMT, UTC, Z, in minutes
// east of UTC; false (p unchanged) when none follows.
bool ReadZone(const char*& p, int32_t* minutesEast) {
  const char* at = p;
  SkipBlanks(at);
  if (*at == '+' || *at == '-') {
    const int sign = *at == '-' ? -1 : 1;
    ++at;
    int digits[4] = {0, 0, 0, 0};
    int count = 0;
    while (count < 4) {
      if (count == 2 && *at == ':' && IsDigitChar(at[1])) ++at;
      if (!IsDigitChar(*at)) break;
      digits[count++] = *at++ - '0';
    }
    if ((count != 2 && count != 4) || IsDigitChar(*at)) return false;
    const int32_t hours = digits[0] * 10 + digits[1];
    const int32_t minutes = digits[2] * 10 + digits[3];
    if (hours > 23 || minutes > 59) return false;
    *minutesEast = sign * (hours * 60 + minutes);
    p = at;
    return true;
  }
  for (const char* name : {"GMT", "UTC", "Z"}) {
    const int32_t length = TextLength(name);
    bool same = true;
    for (int32_t k = 0; k < length && same; ++k) {
      same = AsciiUpper(static_cast<unsigned char>(at[k])) == static_cast<unsigned char>(name[k]);
    }
    if (same && !IsLetter(at[length])) {
      *minutesEast = 0;
      p = at + length;
      return true;
    }
  }
  return false;
}

bool StoreDate(DateTime* t, const DateFields& f, const DateParseOptions& options) {
  int32_t year = f.year;
  if (year != kNoYear) year = ExpandTwoDigitYear(year, ReferenceYear(options));
  if (!t->SetDate(f.month, f.day, year)) {
    t->ClearDate();
    return false;
  }
  return true;
}

}  // namespace

bool DateTime::ParseDate(const char* text, const DateParseOptions& options) {
  const char* p = text != nullptr ? text : "";
  DateFields fields;
  if (!ReadDate(p, options, &fields)) {
    ClearDate();
    return false;
  }
  return StoreDate(this, fields, options);
}

bool DateTime::ParseTime(const char* text) {
  const char* p = text != nullptr ? text : "";
  ReadTime(p, &hour, &minute, &second);
  return IsTimeValid();
}

bool DateTime::ParseDateTime(const char* text, ZoneTarget target, const DateParseOptions& options) {
  const char* p = text != nullptr ? text : "";
  DateFields fields;
  ClearTime();
  if (!ReadDate(p, options, &fields)) {
    ClearDate();
    return false;
  }
  SkipBlanks(p);
  if (*p == ',' || *p == ':' || *p == 'T') ++p;
  int32_t zone = 0;
  bool hasZone = false;
  if (ReadTime(p, &hour, &minute, &second)) {
    hasZone = ReadZone(p, &zone);
    const char* at = p;
    SkipBlanks(at);
    int32_t year = 0;
    if (fields.dayTakenAsYear && ReadNumber(at, &year)) {
      fields.day = fields.year;
      fields.year = year;
      p = at;
      if (!hasZone) hasZone = ReadZone(p, &zone);
    }
  }
  if (!StoreDate(this, fields, options)) return false;
  if (hasZone && IsTimeValid()) {
    AddMinutes(-zone);
    if (target == ZoneTarget::kLocal) UtcToLocal();
  }
  return true;
}

}  // namespace tv
