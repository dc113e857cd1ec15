/*
 * Converts text between UTF-8, UTF-16 and code page 1252, with UTF-16 as the step between the two
 * 8-bit forms and empty input answered without a conversion call.
 */
#include "ProjectText.h"

#include "lib/text/CodePage.h"

namespace tv {

String WideFromUtf8(std::string_view utf8) {
  String wide;
  if (!utf8.empty()) ToUtf16(wide, utf8.data(), static_cast<int32_t>(utf8.size()), kCodePageUtf8);
  return wide;
}

std::string Utf8FromWide(const String& wide) {
  String utf8;
  if (!wide.IsEmpty()) FromUtf16(utf8, wide.w_str(), wide.Chars(), kCodePageUtf8);
  return std::string(utf8.c_str(), static_cast<size_t>(utf8.Length()));
}

bool CodePage1252FromUtf8(std::string_view utf8, String& out) {
  out.Clear();
  if (utf8.empty()) return true;
  const String wide = WideFromUtf8(utf8);
  // On failure here or below, out may hold replaced characters, so it counts only when the result
  // is true; a genuine "?" survives the way back and passes.
  if (!FromUtf16(out, wide.w_str(), wide.Chars(), kCodePageWindows1252, "?")) return false;
  // A character without an equivalent came out as "?": going back shows it.
  return ToUtf16(out, kCodePageWindows1252).Equal(wide);
}

std::string Utf8FromCodePage1252(const String& text) {
  if (text.IsEmpty()) return std::string();
  return Utf8FromWide(ToUtf16(text, kCodePageWindows1252));
}

}  // namespace tv
