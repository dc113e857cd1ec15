/*
 * Builds the message in one pass, reading each "%" together with the character after it.
 */
#include "engine/CorruptionText.h"

#include <string>

namespace tv {

String FormatCorruptionText(const String& authorTextW, int code) {
  const WChar* text = authorTextW.w_str();
  const int32_t chars = authorTextW.Chars();
  String out;
  bool codePlaced = false;
  for (int32_t i = 0; i < chars; ++i) {
    const WChar c = text[i];
    if (c == '%' && i + 1 < chars) {
      const WChar next = text[i + 1];
      if (next == '%') {
        out.AppendW(WChar('%'));
        ++i;
        continue;
      }
      // Only the first "%d" takes the code: with 7, "%d of %d" gives "7 of %d", the second copied
      // as it stands.
      if (next == 'd' && !codePlaced) {
        for (const char digit : std::to_string(code)) out.AppendW(WChar(digit));
        codePlaced = true;
        ++i;
        continue;
      }
    }
    out.AppendW(c);
  }
  return out;
}

}  // namespace tv
