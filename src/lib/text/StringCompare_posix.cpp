// Case-insensitive UTF-16 ordering on the host: CharToLower folding, then
// 16-bit unit order (the Windows build asks the system's invariant locale).
#include "lib/text/String.h"

namespace tv {

int String::CompareNoCaseW(const WChar* text, int32_t chars) const {
  if (chars == kWholeText) chars = WLength(text);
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
