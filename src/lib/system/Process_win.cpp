/*
 * Wraps system calls on processes and their tokens and builds full program paths. The privilege
 * functions open the current process's token anew on each call and leave closing it to OwnedToken.
 * SystemProgramPath extends the result of SystemFolder and passes an empty one on.
 */
#include <windows.h>

#include "lib/system/ErrorCodes.h"
#include "lib/system/Owned.h"
#include "lib/system/Process.h"
#include "lib/system/SystemFunctions.h"

namespace tv {
namespace {

// Joins the two 32-bit halves; the cast comes before the shift because shifting a 32-bit value by
// 32 is undefined. High 1 and low 0 give 4294967296.
uint64_t Ticks(const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

}  // namespace

bool TerminateWithExitCode(uint32_t exitCode, void* process) {
  return TerminateProcess(process ? static_cast<HANDLE>(process) : GetCurrentProcess(), exitCode) != FALSE;
}

bool GetProcessTimesOf(void* process, ProcessTimes& times) {
  // Cleared first, so a failed call leaves zeros and not the caller's old values.
  times = ProcessTimes{};
  FILETIME creation{}, exit{}, kernel{}, user{};
  auto getTimes = SystemFunction<SystemFn::kGetProcessTimes>();
  if (!getTimes(process ? static_cast<HANDLE>(process) : GetCurrentProcess(), &creation, &exit, &kernel, &user)) {
    return false;
  }
  times.creation = Ticks(creation);
  times.exit = Ticks(exit);
  // A millisecond has 10000 ticks of 100 ns; the rest is cut off, so 25000 ticks give 2 ms.
  times.kernelMs = Ticks(kernel) / 10000;
  times.userMs = Ticks(user) / 10000;
  return true;
}

bool SetPrivilege(const WChar* name, bool enable) {
  OwnedToken token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Put())) return false;
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  if (!LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid)) return false;
  privileges.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
  if (!AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr)) return false;
  // The call above sets the last error on success too, so it must be read before any other system
  // call can change it.
  return GetLastError() != ERROR_NOT_ALL_ASSIGNED;
}

bool IsPrivilegeEnabled(const WChar* name) {
  OwnedToken token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put())) return false;
  PRIVILEGE_SET set{};
  set.PrivilegeCount = 1;
  set.Control = PRIVILEGE_SET_ALL_NECESSARY;
  if (!LookupPrivilegeValueW(nullptr, name, &set.Privilege[0].Luid)) return false;
  BOOL enabled = FALSE;
  // The call's own success only says that the check was made; the answer is in enabled, and both
  // must hold.
  return PrivilegeCheck(token.Get(), &set, &enabled) && enabled;
}

String SystemFolder() {
  wchar_t path[MAX_PATH];
  UINT n = GetSystemDirectoryW(path, MAX_PATH);
  // With a buffer that is too small the return value is the size needed, not a length, so path
  // must not be read then.
  if (n == 0 || n >= MAX_PATH) return String();
  while (n > 3 && path[n - 1] == L'\\') --n;
  return String::Wide(path, static_cast<int32_t>(n));
}

String SystemProgramPath(const WChar* fileName) {
  String path = SystemFolder();
  if (path.IsEmpty()) return path;
  if (path.LastCharW() != L'\\') path.AppendW(L'\\');
  path.AppendW(fileName);
  return path;
}

String OwnProgramPath() {
  // GetModuleFileNameW returns the size itself (cut) when the buffer is too
  // small, so the buffer grows until there is room to spare.
  for (DWORD size = MAX_PATH + 1; size <= 65536; size *= 4) {
    // The sizes tried are 261, 1044, 4176 and 16704 characters; the next, 66816, is past the limit
    // and the result is empty.
    String path;
    path.SetChars(static_cast<int32_t>(size));
    const DWORD n = GetModuleFileNameW(nullptr, path.BufferW(), size);
    if (n == 0) return String();
    // A result equal to size means a cut path, so only a smaller one is accepted and the string
    // shortened to it.
    if (n < size) {
      path.SetChars(static_cast<int32_t>(n));
      return path;
    }
  }
  return String();
}

}  // namespace tv
