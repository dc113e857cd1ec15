// Conversion helpers common to both builds.
#include "lib/text/CodePage.h"

#include "lib/text/String.h"

namespace tv {

String ToUtf16(const String& text, int codePage) {
  String out;
  // The bool result is dropped, so the caller gets an empty String both for empty input and for a
  // failed conversion.
  ToUtf16(out, text.c_str(), text.Length(), codePage);
  return out;
}

String FromUtf16(const String& wideText, int codePage, const char* replacement) {
  String out;
  FromUtf16(out, wideText.w_str(), wideText.Chars(), codePage, replacement);
  return out;
}

}  // namespace tv
