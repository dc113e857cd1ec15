// Error texts from the system's message table.
#include <windows.h>

#include "lib/system/ErrorText.h"

namespace tv {

String SystemErrorTextW(uint32_t code) {
  code = ReduceErrorCode(code);
  // The text for code 0 is empty but not null, so 0 ends here and never reaches the system's
  // table.
  if (const char* fixed = FixedErrorText(code)) {
    String wide;
    ToUtf16(wide, fixed, kWholeText, kCodePageWindows1252);
    return wide;
  }
  DWORD savedError = GetLastError();
  wchar_t* buffer = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own block through this argument, hence
  // the cast; that block must go back through LocalFree. IGNORE_INSERTS leaves placeholders such
  // as %1 as they are, since no arguments are passed.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                           reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  String text;
  if (n > 0 && buffer) text = String::Wide(buffer, static_cast<int32_t>(n));
  if (buffer) LocalFree(buffer);
  text.TrimW();
  SetLastError(savedError);
  return text;
}

String SystemErrorText(uint32_t code) {
  code = ReduceErrorCode(code);
  if (const char* fixed = FixedErrorText(code)) return String(fixed);
  // The second reduction inside SystemErrorTextW changes nothing, because a reduced code no longer
  // has the top half 0x8007.
  return FromUtf16(SystemErrorTextW(code), kCodePageAnsi);
}

String LastErrorText() { return SystemErrorText(GetLastError()); }
String LastErrorTextW() { return SystemErrorTextW(GetLastError()); }

}  // namespace tv
