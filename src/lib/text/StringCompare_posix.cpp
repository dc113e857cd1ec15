// Case-insensitive UTF-16 ordering on the host: CharToLower folding, then
// 16-bit unit order (the Windows build asks the system's invariant locale).
#include "lib/text/String.h"
#include "lib/text/TextOps.h"

namespace tv {

int String::CompareNoCaseW(const WChar* text, int32_t chars) const {
  if (chars == kWholeText) chars = WLength(text);
  return ops::FoldedCompareW(w_str(), Chars(), text, chars);
}

}  // namespace tv
