// Work left for the next restart of Windows: replacing a file that is in use
// by a temporary file, and deleting a file. Both go through the file layer's
// one restart-time function (the system's delayed move, or wininit.ini where
// that is missing or fails and wininit.exe exists). Windows only.
#pragma once

#include "lib/text/String.h"

namespace tv {

// Registers the move of source over destination at the next restart. True on
// success, with the system error 170 (busy) set for callers that report it;
// false with the delayed move's error.
bool MoveAtRestart(const String& source, const String& destination);
bool MoveAtRestartW(const WChar* source, const WChar* destination);

// Registers the deletion of file at the next restart (its read-only
// attribute cleared first).
bool DeleteAtRestart(const String& file);
bool DeleteAtRestartW(const WChar* file);

}  // namespace tv
