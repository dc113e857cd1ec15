// The "[rename]" section of wininit.ini, the restart-time list of Windows
// 95/98/ME (and a fallback where wininit.exe still exists). Portable text work.
#pragma once

#include "lib/text/String.h"

namespace tv {

// Adds "destination=source" to the [rename] section of the ini text: directly
// after the section header (any case), so that the newest line comes first,
// or in a new section at the end when there is none. "NUL" as destination
// deletes the source.
void AddWininitRenameLine(String& iniText, const char* destination, const char* source);

}  // namespace tv
