// The one way the file layer registers work for the next restart of Windows:
// replacing or deleting a file that is in use now.
#pragma once

#include "lib/text/String.h"

namespace tv {

// Registers the move of source over target at the next restart, or the
// deletion of source when target is null or empty. On the NT family through
// the system's delayed move (with replacement); where that fails and the
// Windows folder holds wininit.exe, and always on Windows 95/98/ME, through a
// "[rename]" line of wininit.ini (target's and source's short paths, "NUL"
// for a deletion). A deletion clears the file's read-only attribute first.
// Success leaves the system error 170 (busy) set, for callers that report it;
// failure leaves the error of the delayed move.
bool ScheduleAtRestartW(const WChar* source, const WChar* target);
bool ScheduleAtRestart(const char* source, const char* target);

// Adds one "destination=source" line to the [rename] section of wininit.ini
// in the Windows folder (created when missing). False when the file cannot be
// read or written.
bool AddWininitRename(const char* destination, const char* source);

}  // namespace tv
