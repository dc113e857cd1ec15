// Conversions between FileStamp and the system's file times. Windows only.
#pragma once

#ifndef _WIN32
#error "lib/file/FileTime.h is for the Windows build only"
#endif

#include <windows.h>

#include "lib/date/FileStamp.h"
#include "lib/file/DiskFile.h"

namespace tv {

// A stamp without a date cannot be a file time (false); one without a time
// is midnight.
bool StampToFileTime(const FileStamp& stamp, StampZone zone, FILETIME& out);
// UTC file time to a stamp, converted to local time when asked.
FileStamp FileTimeToStamp(const FILETIME& time, bool toLocal);

}  // namespace tv
