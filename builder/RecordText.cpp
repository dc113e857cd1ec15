/*
 * Converts record texts between UTF-8 and code page 1252 by way of UTF-16, and escapes 8-bit text
 * for messages. PrintableText offers each byte to AppendCEscape first and handles only what that
 * declines.
 */
#include "RecordText.h"

#include <cstdio>

#include "lib/text/CodePage.h"
#include "lib/text/String.h"

namespace tv {

bool Cp1252FromUtf8(std::string_view utf8, std::string& out) {
  out.clear();
  if (utf8.empty()) return true;
  String wide;
  if (!ToUtf16(wide, utf8.data(), static_cast<int32_t>(utf8.size()), kCodePageUtf8)) return false;
  String narrow;
  if (!FromUtf16(narrow, wide.w_str(), wide.Chars(), kCodePageWindows1252, "?")) return false;
  // A character without an equivalent came out as "?": converting back shows it.
  if (!ToUtf16(narrow, kCodePageWindows1252).Equal(wide)) return false;
  // Filled only after the way back matched, so a false result leaves out empty.
  out.assign(narrow.c_str(), static_cast<size_t>(narrow.Length()));
  return true;
}

std::string Utf8FromCp1252(std::string_view text) {
  if (text.empty()) return std::string();
  String wide;
  ToUtf16(wide, text.data(), static_cast<int32_t>(text.size()), kCodePageWindows1252);
  String utf8;
  FromUtf16(utf8, wide.w_str(), wide.Chars(), kCodePageUtf8);
  return std::string(utf8.c_str(), static_cast<size_t>(utf8.Length()));
}

bool AppendCEscape(std::string& out, char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return true;
    case '\\':
      out += "\\\\";
      return true;
    case '\r':
      out += "\\r";
      return true;
    case '\n':
      out += "\\n";
      return true;
    case '\t':
      out += "\\t";
      return true;
    default:
      return false;
  }
}

std::string PrintableText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    // Unsigned, because where char is signed a negative one would reach the format as FFFFFFE9
    // instead of E9.
    const unsigned char byte = static_cast<unsigned char>(c);
    // A backslash is doubled here, so a stored text \x41 shows as \\x41 and cannot be taken for an
    // escaped byte.
    if (AppendCEscape(out, c)) continue;
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out;
}

}  // namespace tv
