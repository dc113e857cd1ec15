// The engine's fatal-message hook: replaces the library's default so that a
// fatal message looks like every other engine error and ends through the
// engine exit.
//
// Windows only.
#pragma once

#include "lib/text/Chars.h"

namespace tv {

// Shows the 8-bit message (code page 1252) in an error box and calls the
// engine exit with code 1.
[[noreturn]] void EngineFatalMessage(const char* text);

// The same box for a UTF-16 message (the language's own texts).
[[noreturn]] void EngineFatalMessageW(const WChar* text);

// Registers both with the library's fatal exit.
void InstallEngineFatalMessageHook();

}  // namespace tv
