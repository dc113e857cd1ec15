/*
 * Registers a move or deletion for the next restart, through the system's delayed move or through
 * a line in wininit.ini. ScheduleAtRestartW gathers facts about the system and its own attempt,
 * ChooseRestartRoute picks the route from them, and AddWininitRename loads, extends and rewrites
 * the ini file if that route is taken. The system error is part of the result, so it is set last
 * before each return of ScheduleAtRestartW.
 */
#include "lib/file/ScheduleAtRestart.h"

#include <windows.h>

#include "lib/file/PathEncoding.h"
#include "lib/file/PathUtf16.h"
#include "lib/file/RestartRoute.h"
#include "lib/file/SystemErrors.h"
#include "lib/file/WholeFile.h"
#include "lib/file/WininitText.h"
#include "lib/system/SystemFunctions.h"
#include "lib/system/VersionFacts.h"

namespace tv {
namespace {

String WindowsFolder() {
  wchar_t buffer[MAX_PATH + 1];
  UINT n = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
  // On success the count leaves out the terminator; for a buffer that is too small it is the size
  // needed, so a count above MAX_PATH means there is no usable text.
  return n > 0 && n <= MAX_PATH ? String::Wide(buffer, static_cast<int32_t>(n)) : String();
}

bool WininitExists() {
  const String folder = WindowsFolder();
  if (folder.IsEmpty()) return false;
  const String exe = PathJoinW(folder, TV_W("wininit.exe"));
  DWORD attributes = GetFileAttributesW(WideChars(exe));
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The short 8-bit form wininit.exe reads: short names, ANSI with "?" for what
// the code page cannot hold. A target that does not exist yet keeps its name
// behind the short form of its folder.
String ShortAnsiPath(const String& pathW) {
  wchar_t buffer[MAX_PATH * 2];
  String result;
  DWORD n = GetShortPathNameW(WideChars(pathW), buffer, MAX_PATH * 2);
  if (n > 0 && n < MAX_PATH * 2) {
    result = String::Wide(buffer, static_cast<int32_t>(n));
  } else {
    // The call fails for a file that does not exist, so the folder is shortened alone: "C:\Program
    // Files\new.dll" can become "C:\PROGRA~1\new.dll". If that fails too, the path is used as
    // given.
    const String folder = PathDirectoryPartW(pathW);
    n = folder.IsEmpty() ? 0 : GetShortPathNameW(WideChars(folder), buffer, MAX_PATH * 2);
    result = n > 0 && n < MAX_PATH * 2
                 ? PathJoinW(String::Wide(buffer, static_cast<int32_t>(n)), PathFileNamePartW(pathW))
                 : pathW;
  }
  String out;
  FromUtf16(out, result.w_str(), result.Chars(), kCodePageAnsi, "?");
  return out;
}

}  // namespace

bool AddWininitRename(const char* destination, const char* source) {
  const String folder = WindowsFolder();
  if (folder.IsEmpty()) return false;
  const String ini = PathJoinW(folder, TV_W("wininit.ini"));
  String text;
  int code = ReadWholeFileW(ini.w_str(), text);
  // A missing file is an ordinary start and leaves the text empty. Any other read failure stops
  // here, because writing back would replace the existing entries with the new line alone.
  if (code != kFileOk && code != kFileNotFound) return false;
  AddWininitRenameLine(text, destination, source);
  return WriteWholeFileW(ini.w_str(), text.RawData(), text.Length()) == kFileOk;
}

bool ScheduleAtRestartW(const WChar* source, const WChar* target) {
  if (!source || !*source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const bool deletion = !target || !*target;
  if (deletion) {
    DWORD attributes = GetFileAttributesW(source);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesW(source, attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
  }
  // Stays in force where no delayed move could be tried; an attempt that fails puts its own error
  // here.
  DWORD error = ERROR_CALL_NOT_IMPLEMENTED;
  RestartFacts facts;
  facts.windows9x = Is9xFamily(CurrentVersionFacts());
  if (!facts.windows9x) {
    DWORD how = MOVEFILE_DELAY_UNTIL_REBOOT | (deletion ? 0 : MOVEFILE_REPLACE_EXISTING);
    auto moveFileEx = SystemFunction<SystemFn::kMoveFileExW>();
    facts.delayedMoveDone = moveFileEx && moveFileEx(source, deletion ? nullptr : target, how);
    if (!facts.delayedMoveDone) {
      // Read before WininitExists, whose system calls may replace the last error.
      if (moveFileEx) error = GetLastError();
      facts.wininitExists = WininitExists();
    }
  }
  switch (ChooseRestartRoute(facts)) {
    case RestartRoute::kDelayedMove:
      SetLastError(syserr::kBusy);
      return true;
    case RestartRoute::kFail:
      SetLastError(error);
      return false;
    case RestartRoute::kWininit:
      break;
  }
  String destination = deletion ? String("NUL") : ShortAnsiPath(String::Wide(target));
  if (!AddWininitRename(destination.c_str(), ShortAnsiPath(String::Wide(source)).c_str())) {
    // A failure to update the ini file is reported with the error saved above, not with the one
    // from the file access.
    SetLastError(error);
    return false;
  }
  SetLastError(syserr::kBusy);
  return true;
}

bool ScheduleAtRestart(const char* source, const char* target) {
  String wideTarget = WidePath(target);
  // The temporary String made from source lives until the end of the whole expression, so its
  // pointer stays valid during the call. An empty target is passed as null, which means deletion.
  return ScheduleAtRestartW(WidePath(source).w_str(), wideTarget.IsEmpty() ? nullptr : wideTarget.w_str());
}

}  // namespace tv
