/*
 * Fetches the system's message as UTF-16, trims its end and converts it to the ANSI code page,
 * with the error number as the fallback.
 */
#include "lib/file/SystemMessage.h"

#include <windows.h>

namespace tv {

String FileSystemErrorText(uint32_t error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the function stores a new buffer's address through the pointer it is
  // given, hence the cast. IGNORE_INSERTS is needed because no arguments are supplied for
  // placeholders such as %1.
  DWORD chars =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  String out;
  if (chars > 0 && text) {
    while (chars > 0 && (text[chars - 1] == L'\r' || text[chars - 1] == L'\n' || text[chars - 1] == L' ')) --chars;
    FromUtf16(out, text, static_cast<int32_t>(chars), kCodePageAnsi);
  }
  // The system allocated this buffer, so it is released with LocalFree, and only after the
  // conversion has read it.
  if (text) LocalFree(text);
  if (out.IsEmpty()) out.Format("Error %u", static_cast<unsigned>(error));
  return out;
}

}  // namespace tv
