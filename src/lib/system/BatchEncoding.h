// The bytes of a batch file that the command interpreter reads as it was meant.
#pragma once

#include "lib/text/String.h"

namespace tv {

// The bytes of a batch file for text (UTF-16): UTF-8 behind "@chcp 65001 >nul"
// on Windows 7 or later when it holds a character beyond ASCII, otherwise code
// page 1252 behind "@chcp 1252 >nul". Line ends are left as they are.
String BatchFileBytes(const String& textW, bool windows7OrLater);

}  // namespace tv
