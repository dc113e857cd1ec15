// Dates in the locale's own formats, through the system's date formatter.
#include <windows.h>

#include "lib/date/LocalePicture.h"
#include "lib/date/SystemTimeWin.h"

namespace tv {

namespace {

// The system's enumeration callback carries no context, so the choice being
// made lives in a per-thread slot for the length of one enumeration.
struct LongDateChoice {
  String first;
  String withoutWeekday;
};
thread_local LongDateChoice* tChoice = nullptr;

BOOL CALLBACK CollectLongDate(LPWSTR format) {
  if (tChoice == nullptr || format == nullptr) return FALSE;
  if (tChoice->first.IsEmpty()) tChoice->first.AssignW(format);
  if (!PictureHasWeekdayName(format)) {
    tChoice->withoutWeekday.AssignW(format);
    return FALSE;  // the first one without the weekday is the one
  }
  return TRUE;
}

// The first long format without the weekday name, or the first long format
// when every one has it.
String LongDateWithoutWeekday(LCID locale) {
  LongDateChoice choice;
  tChoice = &choice;
  EnumDateFormatsW(CollectLongDate, locale, DATE_LONGDATE);
  tChoice = nullptr;
  return choice.withoutWeekday.IsEmpty() ? choice.first : choice.withoutWeekday;
}

String LocaleFormat(LCID locale, LCTYPE type) {
  wchar_t buffer[256];
  const int n = GetLocaleInfoW(locale, type, buffer, 256);
  return n > 1 ? String::Wide(buffer, n - 1) : String();
}

}  // namespace

String DateTime::FormatLocaleDate(LocaleDateStyle style, bool systemLocale, const WChar* explicitFormat) const {
  DateTime at = *this;
  at.SetTime(0, 0, 0);
  SYSTEMTIME st;
  if (!SystemTimeFromDateTime(at, &st)) return String();
  const LCID locale = systemLocale ? LOCALE_SYSTEM_DEFAULT : LOCALE_USER_DEFAULT;
  String picture;
  if (explicitFormat != nullptr) {
    picture.AssignW(explicitFormat);
  } else if (style == LocaleDateStyle::kLongWithoutWeekday) {
    picture = LongDateWithoutWeekday(locale);
  } else {
    picture = LocaleFormat(locale, style == LocaleDateStyle::kShortDefault ? LOCALE_SSHORTDATE : LOCALE_SLONGDATE);
  }
  const DWORD flags = picture.IsEmpty() ? DATE_LONGDATE : 0;
  wchar_t buffer[512];
  const int n = GetDateFormatW(locale, flags, &st, picture.IsEmpty() ? nullptr : picture.w_str(), buffer, 512);
  if (n <= 1) return String();
  String out = String::Wide(buffer, n - 1);
  if (!picture.IsEmpty()) MendUnabbreviatedMay(out, picture.w_str());
  return out;
}

}  // namespace tv
