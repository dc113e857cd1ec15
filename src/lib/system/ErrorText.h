// Texts of system error codes, for logs and messages.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

// A COM result of the Win32 facility (top half 0x8007) becomes the system
// error in its low 16 bits; every other code stays as it is.
uint32_t ReduceErrorCode(uint32_t code);

// The engine's own texts for a few (reduced) codes: "" for 0, "Unknown" for
// 1124 (a crash caught inside a step), "Incorrect password." for 86. Null
// for codes whose text the system gives.
const char* FixedErrorText(uint32_t code);

// The text of a system error code or COM result in the user's default
// language, trimmed; empty when the system has no text for it. The 8-bit
// form is in the ANSI code page with "?" for other characters. Windows only.
String SystemErrorText(uint32_t code);
String SystemErrorTextW(uint32_t code);
// The same for the calling thread's last error.
String LastErrorText();
String LastErrorTextW();

}  // namespace tv
