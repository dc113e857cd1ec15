// Facts and control of processes: ending one, its times, the privileges of
// the current one, and the system folder's programs.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

// Ends a process (HANDLE value; null: the current process) with an exit code.
bool TerminateWithExitCode(uint32_t exitCode, void* process = nullptr);

struct ProcessTimes {
  uint64_t creation = 0;  // FILETIME ticks (100 ns since 1601)
  uint64_t exit = 0;      // 0 while the process runs
  uint64_t kernelMs = 0;
  uint64_t userMs = 0;
};
// The times of a process (null: the current one). False with the system
// error 120 where the system lacks the function.
bool GetProcessTimesOf(void* process, ProcessTimes& times);

// Enables or disables a named privilege ("SeShutdownPrivilege") in the
// current process's token. False when the token does not hold it
// (the system reports that as a success with ERROR_NOT_ALL_ASSIGNED).
bool SetPrivilege(const WChar* name, bool enable);
bool IsPrivilegeEnabled(const WChar* name);

// Full path of a program or library in the system folder ("regsvr32.exe"),
// UTF-16. Programs the engine starts by name go by this path: the search
// path would find a file of that name in the current folder first.
String SystemProgramPath(const WChar* fileName);
// The system folder, UTF-16, without a trailing backslash.
String SystemFolder();
// The full path of the running program's own file, UTF-16; empty when the
// system does not give it.
String OwnProgramPath();

}  // namespace tv
