// Case-insensitive UTF-16 ordering through the system's invariant locale.
#include <windows.h>

#include "lib/text/String.h"
#include "lib/text/TextOps.h"

namespace tv {

int String::CompareNoCaseW(const WChar* text, int32_t chars) const {
  if (chars == kWholeText) chars = WLength(text);
  int result =
      CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE | SORT_STRINGSORT, w_str(), Chars(), text ? text : L"", chars);
  if (result != 0) return result - CSTR_EQUAL;
  // Only invalid arguments make the call fail; fold by hand then.
  return ops::FoldedCompareW(w_str(), Chars(), text, chars);
}

}  // namespace tv
