// Code-page conversion through the system.
#include <windows.h>

#include "lib/text/CodePage.h"
#include "lib/text/String.h"

namespace tv {
namespace {

// Must be asked directly after the failed conversion, since another system call may overwrite the
// thread's last error.
bool FlagsRejected() {
  DWORD error = GetLastError();
  return error == ERROR_INVALID_FLAGS || error == ERROR_INVALID_PARAMETER;
}

// kCodePageAnsi is -1, which names no system code page when cast to UINT, so it is translated
// first.
UINT SystemCodePage(int codePage) { return codePage == kCodePageAnsi ? CP_ACP : UINT(codePage); }

}  // namespace

int AnsiCodePage() { return int(GetACP()); }

bool ToUtf16(String& out, const char* text, int32_t length, int codePage) {
  if (length == kWholeText) length = TextLength(text);
  if (length < 0 || (length > 0 && !text)) {
    out.Clear();
    return false;
  }
  // The system call reports a source length of zero as an error, so empty input is answered here.
  // Null text with kWholeText also arrives as zero and succeeds.
  if (length == 0) {
    out.Clear();
    return true;
  }
  // Built apart from out and swapped in at the end, because text may point into out's own buffer.
  String result;
  if (codePage == kCodePageUtf16LE || codePage == kCodePageUtf16BE) {
    result.Assign(text, length);
    if (codePage == kCodePageUtf16BE) result.SwapBytePairs();
    out.Swap(result);
    return true;
  }
  UINT cp = SystemCodePage(codePage);
  // Precomposed characters where the code page allows the flag; UTF-8 and
  // several others reject any flag, so convert again without.
  DWORD flags = MB_PRECOMPOSED;
  // With no buffer the call only measures. The second call must use the same flags, or the count
  // might not fit its result.
  int n = MultiByteToWideChar(cp, flags, text, length, nullptr, 0);
  if (n == 0 && FlagsRejected()) {
    flags = 0;
    n = MultiByteToWideChar(cp, flags, text, length, nullptr, 0);
  }
  if (n > 0) {
    result.SetChars(n);
    n = MultiByteToWideChar(cp, flags, text, length, result.BufferW(), n);
  }
  if (n <= 0) {
    out.Clear();
    return false;
  }
  result.SetChars(n);
  out.Swap(result);
  return true;
}

bool FromUtf16(String& out, const WChar* text, int32_t chars, int codePage, const char* replacement,
               bool dropNonSpacingMarks) {
  if (chars == kWholeText) chars = WLength(text);
  if (chars < 0 || (chars > 0 && !text)) {
    out.Clear();
    return false;
  }
  if (chars == 0) {
    out.Clear();
    return true;
  }
  String result;
  if (codePage == kCodePageUtf16LE || codePage == kCodePageUtf16BE) {
    result.AssignW(text, chars);
    if (codePage == kCodePageUtf16BE) result.SwapBytePairs();
    out.Swap(result);
    return true;
  }
  UINT cp = SystemCodePage(codePage);
  DWORD flags = 0;
  const char* defaultChar = nullptr;
  // For UTF-7 and UTF-8 the system fails the call if a default character is given, so both values
  // stay zero.
  if (cp != CP_UTF7 && cp != CP_UTF8) {
    flags = WC_COMPOSITECHECK | (dropNonSpacingMarks ? WC_DISCARDNS : 0);
    defaultChar = (replacement && *replacement) ? replacement : "?";
  }
  int n = WideCharToMultiByte(cp, flags, text, chars, nullptr, 0, defaultChar, nullptr);
  // With flags already 0 a second try would be identical, so it is skipped. The retry also gives
  // up the caller's replacement and leaves the choice to the system.
  if (n == 0 && flags != 0 && FlagsRejected()) {
    flags = 0;
    defaultChar = nullptr;
    n = WideCharToMultiByte(cp, flags, text, chars, nullptr, 0, defaultChar, nullptr);
  }
  if (n > 0) {
    result.SetLength(n);
    n = WideCharToMultiByte(cp, flags, text, chars, result.Buffer(), n, defaultChar, nullptr);
  }
  if (n <= 0) {
    out.Clear();
    return false;
  }
  result.SetLength(n);
  out.Swap(result);
  return true;
}

}  // namespace tv
