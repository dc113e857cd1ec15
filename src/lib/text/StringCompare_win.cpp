// Case-insensitive UTF-16 ordering through the system's invariant locale.
#include <windows.h>

#include "lib/text/String.h"

namespace tv {

int String::CompareNoCaseW(const WChar* text, int32_t chars) const {
  if (chars == kWholeText) chars = WLength(text);
  int result = CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE | SORT_STRINGSORT, w_str(), Chars(),
                              text ? text : L"", chars);
  if (result != 0) return result - CSTR_EQUAL;
  // Only invalid arguments make the call fail; fold by hand then.
  const WChar* a = w_str();
  int32_t la = Chars();
  int32_t n = la < chars ? la : chars;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t x = CharToLower(uint16_t(a[i]));
    uint32_t y = CharToLower(uint16_t(text[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return la == chars ? 0 : (la < chars ? -1 : 1);
}

}  // namespace tv
