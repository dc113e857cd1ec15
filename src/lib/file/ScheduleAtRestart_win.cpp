#include "lib/file/ScheduleAtRestart.h"

#include <windows.h>

#include <string>

#include "lib/file/PathEncoding.h"
#include "lib/file/PathText.h"
#include "lib/file/RestartRoute.h"
#include "lib/file/SystemErrors.h"
#include "lib/file/WholeFile.h"
#include "lib/file/WininitText.h"
#include "lib/system/SystemFunctions.h"
#include "lib/system/VersionFacts.h"

namespace tv {
namespace {

std::wstring WindowsFolder() {
  wchar_t buffer[MAX_PATH + 1];
  UINT n = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
  return n > 0 && n <= MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

bool WininitExists() {
  std::wstring folder = WindowsFolder();
  if (folder.empty()) return false;
  std::wstring exe = path::Join(std::wstring_view(folder), std::wstring_view(L"wininit.exe"));
  DWORD attributes = GetFileAttributesW(exe.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The short 8-bit form wininit.exe reads: short names, ANSI with "?" for what
// the code page cannot hold. A target that does not exist yet keeps its name
// behind the short form of its folder.
String ShortAnsiPath(const std::wstring& path) {
  wchar_t buffer[MAX_PATH * 2];
  std::wstring result;
  DWORD n = GetShortPathNameW(path.c_str(), buffer, MAX_PATH * 2);
  if (n > 0 && n < MAX_PATH * 2) {
    result.assign(buffer, n);
  } else {
    std::wstring folder = path::DirectoryPart(std::wstring_view(path));
    std::wstring name = path::FileNamePart(std::wstring_view(path));
    n = folder.empty() ? 0 : GetShortPathNameW(folder.c_str(), buffer, MAX_PATH * 2);
    result = n > 0 && n < MAX_PATH * 2 ? path::Join(std::wstring_view(buffer, n), std::wstring_view(name)) : path;
  }
  String out;
  FromUtf16(out, result.c_str(), static_cast<int32_t>(result.size()), kCodePageAnsi, "?");
  return out;
}

}  // namespace

bool AddWininitRename(const char* destination, const char* source) {
  std::wstring folder = WindowsFolder();
  if (folder.empty()) return false;
  std::wstring ini = path::Join(std::wstring_view(folder), std::wstring_view(L"wininit.ini"));
  String text;
  int code = ReadWholeFileW(ini.c_str(), text);
  if (code != kFileOk && code != kFileNotFound) return false;
  AddWininitRenameLine(text, destination, source);
  return WriteWholeFileW(ini.c_str(), text.RawData(), text.Length()) == kFileOk;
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
  DWORD error = ERROR_CALL_NOT_IMPLEMENTED;
  RestartFacts facts;
  facts.windows9x = Is9xFamily(CurrentVersionFacts());
  if (!facts.windows9x) {
    DWORD how = MOVEFILE_DELAY_UNTIL_REBOOT | (deletion ? 0 : MOVEFILE_REPLACE_EXISTING);
    auto moveFileEx = SystemFunction<SystemFn::kMoveFileExW>();
    facts.delayedMoveDone = moveFileEx && moveFileEx(source, deletion ? nullptr : target, how);
    if (!facts.delayedMoveDone) {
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
  String destination = deletion ? String("NUL") : ShortAnsiPath(target);
  if (!AddWininitRename(destination.c_str(), ShortAnsiPath(source).c_str())) {
    SetLastError(error);
    return false;
  }
  SetLastError(syserr::kBusy);
  return true;
}

bool ScheduleAtRestart(const char* source, const char* target) {
  String wideTarget = WidePath(target);
  return ScheduleAtRestartW(WidePath(source).w_str(), wideTarget.IsEmpty() ? nullptr : wideTarget.w_str());
}

}  // namespace tv
