/*
 * Writes a date by walking a picture from left to right: runs of d, M or y become numbers or
 * English names, quoted text loses its quotes, and other characters pass through. The two
 * functions after it only read the picture, one to look for a weekday name, the other to decide
 * whether finished text needs mending.
 */
#include "lib/date/LocalePicture.h"

#include "lib/text/FormatInto.h"

namespace tv {

namespace {

constexpr int32_t kMaxChars = 511;

void AppendAscii(String& out, const char* text, int32_t count = kWholeText) {
  for (int32_t i = 0; text[i] != '\0' && i < count; ++i) out.AppendW(static_cast<WChar>(text[i]));
}

void AppendNumber(String& out, int32_t value, int width) {
  char digits[16];
  FormatInto(digits, sizeof digits, "%0*d", width, value);
  AppendAscii(out, digits);
}

int32_t RunLength(const WChar* p) {
  int32_t n = 1;
  while (p[n] == p[0]) ++n;
  return n;
}

}  // namespace

String FormatLocalePicture(const DateTime& date, const WChar* picture) {
  String out;
  for (const WChar* p = picture; *p != 0 && out.Chars() < kMaxChars;) {
    const WChar c = *p;
    if (c == '\'') {
      ++p;
      if (*p == '\'') {  // '' is a quote character
        out.AppendW(c);
        ++p;
        continue;
      }
      // Stops at a lone quote or at the end of the picture, so an unclosed quote simply runs to
      // the end.
      while (*p != 0 && !(p[0] == '\'' && p[1] != '\'')) {
        if (p[0] == '\'') ++p;  // a doubled quote inside quotes
        out.AppendW(*p++);
      }
      if (*p == '\'') ++p;
      continue;
    }
    const int32_t run = (c == 'd' || c == 'M' || c == 'y') ? RunLength(p) : 0;
    if (c == 'd') {
      if (run == 1 || run == 2) AppendNumber(out, date.day, run);
      if (run == 3) AppendAscii(out, WeekdayName(date.weekday), 3);
      if (run >= 4) AppendAscii(out, WeekdayName(date.weekday));
    } else if (c == 'M') {
      if (run == 1 || run == 2) AppendNumber(out, date.month, run);
      if (run == 3) AppendAscii(out, MonthName(date.month), 3);
      if (run >= 4) AppendAscii(out, MonthName(date.month));
    } else if (c == 'y') {
      // The remainder takes the sign of the year, so it is moved back into 0-99: -5 gives 95.
      const int32_t lastTwo = (date.year % 100 + 100) % 100;
      if (run == 1) AppendNumber(out, lastTwo, 1);
      if (run == 2) AppendNumber(out, lastTwo, 2);
      if (run >= 3) AppendNumber(out, date.year, 4);
    } else {
      out.AppendW(c);
      ++p;
      continue;
    }
    p += run;
  }
  // The loop checks the length only between elements, so a name started just below the limit can
  // run past it.
  if (out.Chars() > kMaxChars) out.SetChars(kMaxChars);
  return out;
}

bool PictureHasWeekdayName(const WChar* picture) {
  bool quoted = false;
  for (const WChar* p = picture; *p != 0; ++p) {
    if (*p == '\'') {
      // A doubled quote toggles twice and leaves the state unchanged, so it needs no case of its
      // own.
      quoted = !quoted;
    } else if (!quoted && *p == 'd' && RunLength(p) >= 4) {
      return true;
    }
  }
  return false;
}

void MendUnabbreviatedMay(String& text, const WChar* picture) {
  String format;
  format.AssignW(picture);
  if (format.ContainsW(TV_W("MMM."))) text.ReplaceTextW(TV_W("May."), TV_W("May"));
}

}  // namespace tv
