/*
 * Prepares text for the command interpreter: BatchLiteralW escapes pieces placed in a line, and
 * BatchFileBytes encodes the finished text behind a line that selects the matching code page.
 */
#include "lib/system/BatchEncoding.h"

#include <cstdint>

#include "lib/text/CodePage.h"

namespace tv {
namespace {

bool HasNonAsciiW(const String& textW) {
  for (int32_t i = 0; i < textW.Chars(); ++i) {
    if (static_cast<uint16_t>(textW.AtW(i)) > 0x7F) return true;
  }
  return false;
}

}  // namespace

String BatchLiteralW(const String& textW, bool insideQuotes) {
  String out;
  bool quoted = insideQuotes;
  for (int32_t i = 0; i < textW.Chars(); ++i) {
    const WChar c = textW.AtW(i);
    switch (c) {
      case WChar('"'):
        // The state changes with each quote in the text, so carets depend on position: a&b"c&d"
        // becomes a^&b"c&d".
        quoted = !quoted;
        out.AppendW(c);
        break;
      case WChar('%'):
        out.AppendW(TV_W("%%"));
        break;
      case WChar('&'):
      case WChar('|'):
      case WChar('<'):
      case WChar('>'):
      case WChar('^'):
      case WChar('('):
      case WChar(')'):
        // Between quotes a caret would be kept as an ordinary character and alter the text.
        if (!quoted) out.AppendW(WChar('^'));
        out.AppendW(c);
        break;
      default:
        out.AppendW(c < 0x20 && c != WChar('\t') ? WChar(' ') : c);
        break;
    }
  }
  return out;
}

bool NeedsBatchQuotes(const String& pathW) { return pathW.FindAnyW(TV_W(" &()[]{}^=;!'+,`|<>")) >= 0; }

String BatchFileBytes(const String& textW, bool windows7OrLater) {
  String bytes;
  String body;
  // Before Windows 7 the interpreter cannot run a batch in code page 65001.
  if (windows7OrLater && HasNonAsciiW(textW)) {
    bytes = "@chcp 65001 >nul\r\n";
    FromUtf16(body, textW.w_str(), textW.Chars(), kCodePageUtf8);
  } else {
    bytes = "@chcp 1252 >nul\r\n";
    FromUtf16(body, textW.w_str(), textW.Chars(), kCodePageWindows1252, "?");
  }
  // The chcp line goes first, so the interpreter has switched code pages before it reads the body.
  bytes.Append(body);
  return bytes;
}

}  // namespace tv
