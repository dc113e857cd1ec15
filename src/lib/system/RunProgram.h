// Starting another program and, optionally, waiting for it.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

// Option bits of RunProgram.
enum RunOption : uint32_t {
  kRunWait = 0x1,        // wait for the end and return the exit code
  kRunNewConsole = 0x2,  // the program gets a console of its own
  kRunIdlePriority = 0x4,
  kRunHighPriority = 0x8,  // wins over kRunIdlePriority
  kRunHidden = 0x10,
  kRunMaximized = 0x20,      // wins over minimized and hidden
  kRunMinimized = 0x40,      // wins over hidden
  kRunShowErrorBox = 0x80,   // "Unable to create process:" box on failure
  kRunPumpMessages = 0x100,  // wait in steps, letting window messages flow
  kRunInheritHandles = 0x200,
  kRunFolderOfProgram = 0x800,  // no working folder given: the program's own
};

// Results other than an exit code.
inline constexpr uint32_t kRunFailed = 0x80000000;      // not started (last error set)
inline constexpr uint32_t kRunNoExitCode = 0x80000001;  // started, exit code not known

// Length of one waiting step with kRunPumpMessages.
inline constexpr uint32_t kRunWaitStepMs = 75;

// Window show command for the options (a Windows SW_ value), or -1 when the
// program chooses itself.
int RunShowCommand(uint32_t options);
// Creation flags for the options (priority class, console).
uint32_t RunCreationFlags(uint32_t options);
// The folder part of a command line's program (UTF-16 String): the program is
// the first quoted part when the line starts with a double quote, else the
// whole line; the folder is everything before its last backslash (a root
// keeps its backslash). Empty when there is no backslash.
String CommandLineFolderW(const String& commandLine);
// "Unable to create process:\r\n" <command line> "\r\n\r\n" <error text>,
// all UTF-16.
String CreateProcessFailureTextW(const String& commandLine, const String& errorText);

// Runs a command line (UTF-16 String, or an 8-bit one in the ANSI code page
// or with the "|" UTF-8 marker) with an optional working folder. Returns the
// exit code with kRunWait, else kRunNoExitCode, or kRunFailed with the
// system error kept. A program may itself exit with either of those two
// values: a caller that must tell "ran" from "not started" asks for
// `started`. Windows only.
uint32_t RunProgramW(const String& commandLine, uint32_t options, const String& workingFolder = String(),
                     bool* started = nullptr);
uint32_t RunProgram(const String& commandLine, uint32_t options, const String& workingFolder = String());

// The UTF-16 form of an 8-bit text of the engine: "|" marks UTF-8, anything
// else is in the ANSI code page.
String WideFromEngineText(const String& text);

}  // namespace tv
