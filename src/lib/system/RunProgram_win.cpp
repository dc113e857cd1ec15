// Starting programs with CreateProcessW.
#include <windows.h>

#include "lib/system/ErrorBox.h"
#include "lib/system/ErrorCodes.h"
#include "lib/system/ErrorText.h"
#include "lib/system/MessagePump.h"
#include "lib/system/Owned.h"
#include "lib/system/RunProgram.h"

namespace tv {
namespace {

// Used before a derived folder is handed to CreateProcessW, which fails outright when its working
// folder does not exist.
bool FolderExists(const String& folder) {
  DWORD attributes = GetFileAttributesW(folder.w_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, so the directory test alone would take a missing
  // path for a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

uint32_t Run(const String& commandLine, uint32_t options, const String& workingFolder, bool* startedOut) {
  SetLastError(0);
  if (commandLine.Chars() == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return kRunFailed;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  int show = RunShowCommand(options);
  // Zero is a real value here (hide), so only the negative answer leaves the window to the
  // program.
  if (show >= 0) {
    startup.dwFlags |= STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
  }
  String folder = workingFolder;
  if (folder.Chars() == 0 && (options & kRunFolderOfProgram)) {
    String candidate = CommandLineFolderW(commandLine);
    // An unquoted line with arguments can give nonsense: "C:\A\x.exe /d C:\B\y" yields "C:\A\x.exe
    // /d C:\B". The check drops it and the folder stays unset.
    if (candidate.Chars() > 0 && FolderExists(candidate)) folder = candidate;
  }
  // CreateProcessW may write into the command line, so it gets a copy.
  String line = commandLine;
  PROCESS_INFORMATION process{};
  BOOL started = CreateProcessW(nullptr, line.BufferW(), nullptr, nullptr,
                                (options & kRunInheritHandles) ? TRUE : FALSE, RunCreationFlags(options), nullptr,
                                folder.Chars() > 0 ? folder.w_str() : nullptr, &startup, &process);
  if (!started) {
    // Taken at once, since building and showing the box can change the last error; it is put back
    // below for the caller.
    DWORD error = GetLastError();
    if (options & kRunShowErrorBox) {
      ShowErrorBox(CreateProcessFailureTextW(commandLine, SystemErrorTextW(error)), L"Error");
    }
    SetLastError(error);
    return kRunFailed;
  }
  // Set before any waiting, so a later failure cannot make a started program look unstarted.
  if (startedOut) *startedOut = true;
  // CreateProcessW hands over two handles, and the caller must close both, also when it does not
  // wait.
  OwnedProcess processHandle(process.hProcess);
  OwnedProcess threadHandle(process.hThread);
  if (!(options & kRunWait)) return kRunNoExitCode;
  if (options & kRunPumpMessages) {
    WaitPumpingMessages(processHandle.Get(), INFINITE, kRunWaitStepMs);
  } else {
    WaitForSingleObject(processHandle.Get(), INFINITE);
  }
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(processHandle.Get(), &exitCode)) return kRunNoExitCode;
  return exitCode;
}

}  // namespace

// Turns any exception into kRunFailed; started is cleared first, so it holds a defined value on
// each way out.
uint32_t RunProgramW(const String& commandLine, uint32_t options, const String& workingFolder, bool* started) {
  if (started) *started = false;
  try {
    return Run(commandLine, options, workingFolder, started);
  } catch (...) {
    SetLastError(sys::kCrashInStep);
    return kRunFailed;
  }
}

uint32_t RunProgram(const String& commandLine, uint32_t options, const String& workingFolder) {
  return RunProgramW(WideFromEngineText(commandLine), options,
                     workingFolder.IsEmpty() ? String() : WideFromEngineText(workingFolder));
}

}  // namespace tv
