// Driving a Windows GUI program end to end under Wine: start it, answer its
// dialogs through tools/uidriver, and collect what the dialogs said and the
// program's exit code. Windows builds of the tests only.
//
//   tvtest::ProgramRun run = tvtest::RunProgram(tvtest::Quote(exe) + " /bogus");
//   EXPECT_EQ(run.exitCode, 1u);
//   ASSERT_EQ(run.dialogs.size(), 1u);
//   EXPECT_EQ(run.dialogs[0].caption, "Error");
//   EXPECT_EQ(run.dialogs[0].Text(), tvtest::OneLine("expected\r\ntext"));
//
//   tvtest::ConsoleRun built = tvtest::RunConsole(tvtest::Quote(builder) + " build ...");
//
// The driver prints every text on one line with CR and LF written as "\r" and
// "\n"; compare against OneLine(expected) rather than unescaping, since a
// backslash of the original text is printed unchanged.
#pragma once

#ifndef _WIN32
#error "support/WineProcess.h is for the Windows build of the tests only"
#endif

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "lib/file/Handles.h"
#include "lib/system/Owned.h"
#include "support/Paths.h"

namespace tvtest {

struct DialogControl {
  int id = 0;
  std::string className;
  std::string text;  // one line, as OneLine gives it
};

struct Dialog {
  std::string caption;
  std::vector<std::string> texts;  // the static texts, one line each
  std::vector<DialogControl> controls;
  std::string pressed;  // the button the driver pressed, if any

  // All static texts joined by "\n" (a message box has one).
  std::string Text() const {
    std::string out;
    for (const std::string& t : texts) out += (out.empty() ? "" : "\n") + t;
    return out;
  }
  // The control with that id, or nullptr.
  const DialogControl* Control(int controlId) const {
    for (const DialogControl& c : controls) {
      if (c.id == controlId) return &c;
    }
    return nullptr;
  }
};

struct ProgramRun {
  bool started = false;
  bool timedOut = false;  // the program was still running at the time-out and was ended
  DWORD exitCode = 0xFFFFFFFF;
  std::vector<Dialog> dialogs;
  std::string driverOutput;  // everything uidriver printed, for failure messages
};

struct RunOptions {
  // Button pressed on every dialog (uidriver's names: OK, Cancel, Yes, No,
  // Retry, id:N); empty only reads the dialogs.
  std::string press = "OK";
  int maxDialogs = 1;  // the driver stops after this many
  double timeoutSeconds = 60;
  std::string workingDirectory;  // empty: the test's own
  // Set: the program file given to CreateProcess apart from its command line,
  // so a test can put any name at the front of the command line.
  std::string applicationName;
  // Set: the program is created suspended and this runs before its first
  // instruction (to change what it will find: rename its file, and so on).
  std::function<void()> beforeStart;
};

// The text as the driver prints it: CR as "\r" and LF as "\n".
inline std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

inline std::string Quote(const std::string& path) { return "\"" + path + "\""; }

namespace detail {

inline std::wstring Wide(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

// One started process: its handle, its first thread's and its id.
struct Process {
  tv::OwnedProcess handle;
  tv::OwnedProcess thread;
  DWORD id = 0;
  bool Running() const { return handle && WaitForSingleObject(handle.Get(), 0) == WAIT_TIMEOUT; }
};

inline bool Start(Process& process, const std::string& commandLine, const std::string& applicationName,
                  const std::string& workingDirectory, HANDLE output, DWORD creationFlags = 0) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  if (output) {
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = output;
    startup.hStdError = output;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  }
  std::wstring line = Wide(commandLine);
  const std::wstring application = Wide(applicationName);
  const std::wstring folder = Wide(workingDirectory);
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(application.empty() ? nullptr : application.c_str(), line.data(), nullptr, nullptr,
                      output ? TRUE : FALSE, creationFlags, nullptr, folder.empty() ? nullptr : folder.c_str(),
                      &startup, &info)) {
    return false;
  }
  process.handle.Reset(info.hProcess);
  process.thread.Reset(info.hThread);
  process.id = info.dwProcessId;
  return true;
}

inline std::vector<Dialog> ParseDriverOutput(const std::string& output) {
  std::vector<Dialog> dialogs;
  size_t pos = 0;
  while (pos < output.size()) {
    size_t end = output.find('\n', pos);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto starts = [&](const char* prefix) { return line.rfind(prefix, 0) == 0; };
    if (starts("dialog: ")) {
      dialogs.push_back(Dialog{line.substr(8), {}, {}, {}});
    } else if (dialogs.empty()) {
      continue;
    } else if (starts("text: ")) {
      dialogs.back().texts.push_back(line.substr(6));
    } else if (starts("control: ")) {
      // control: <id> <class> <text>
      const std::string rest = line.substr(9);
      const size_t space1 = rest.find(' ');
      const size_t space2 = space1 == std::string::npos ? std::string::npos : rest.find(' ', space1 + 1);
      DialogControl control;
      control.id = std::atoi(rest.substr(0, space1).c_str());
      if (space1 != std::string::npos) {
        control.className =
            rest.substr(space1 + 1, space2 == std::string::npos ? std::string::npos : space2 - space1 - 1);
      }
      if (space2 != std::string::npos) control.text = rest.substr(space2 + 1);
      dialogs.back().controls.push_back(control);
    } else if (starts("pressed: ")) {
      dialogs.back().pressed = line.substr(9);
    }
  }
  return dialogs;
}

// Runs uidriver against `pid` with its output going to a file of its own. A
// file rather than a pipe: a driver that has to be ended (the program showed
// no dialog) may linger under Wine for a moment, and a pipe reader would wait
// for it; a file is simply read once the driver is gone or given up on.
class Driver {
 public:
  Driver(DWORD pid, const RunOptions& options) {
    wchar_t folder[MAX_PATH] = {};
    wchar_t name[MAX_PATH] = {};
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"uid", 0, name)) return;
    outputPath_ = name;
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    tv::FileHandle output(CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!output) return;
    std::string line = Quote(ToolPath("uidriver")) + " --pid " + std::to_string(pid) + " --timeout " +
                       std::to_string(options.timeoutSeconds) + " --loop --count " + std::to_string(options.maxDialogs);
    if (!options.press.empty()) line += " --press " + options.press;
    started_ = Start(process_, line, {}, {}, output.Get());
  }
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;
  ~Driver() {
    Finish(0);
    if (!outputPath_.empty()) DeleteFileW(outputPath_.c_str());
  }

  // Waits up to `graceMs` for the driver to end by itself, then ends it, and
  // returns what it printed.
  std::string Finish(DWORD graceMs) {
    if (started_) {
      if (WaitForSingleObject(process_.handle.Get(), graceMs) == WAIT_TIMEOUT) {
        TerminateProcess(process_.handle.Get(), 2);
        WaitForSingleObject(process_.handle.Get(), 5000);
      }
      started_ = false;
      output_ = ReadOutput();
    }
    return output_;
  }

  HANDLE Handle() const { return process_.handle.Get(); }

 private:
  std::string ReadOutput() const {
    std::string text;
    tv::FileHandle file(CreateFileW(outputPath_.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
    if (!file) return text;
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(file.Get(), buffer, sizeof(buffer), &n, nullptr) && n > 0) text.append(buffer, n);
    return text;
  }

  Process process_;
  std::wstring outputPath_;
  bool started_ = false;
  std::string output_;
};

struct DialogSearch {
  DWORD pid;
  bool found;
};

inline BOOL CALLBACK FindDialogOf(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t name[16] = {};
  if (pid == search->pid && IsWindowVisible(window) && GetClassNameW(window, name, 16) &&
      lstrcmpW(name, L"#32770") == 0) {
    search->found = true;
    return FALSE;
  }
  return TRUE;
}

// Wine signals a process's end a moment before its windows are gone, and it
// hands the same process id to the next process soon after; waiting for the
// windows keeps a later run's driver from reading a box of this one.
inline void WaitForDialogsGone(DWORD pid) {
  for (int i = 0; i < 100; ++i) {
    DialogSearch search{pid, false};
    EnumWindows(FindDialogOf, reinterpret_cast<LPARAM>(&search));
    if (!search.found) return;
    Sleep(50);
  }
}

}  // namespace detail

// Starts the program, answers up to options.maxDialogs of its dialogs and
// waits for it to end (at most options.timeoutSeconds; then it is ended and
// timedOut is set).
inline ProgramRun RunProgram(const std::string& commandLine, const RunOptions& options = {}) {
  ProgramRun run;
  detail::Process program;
  run.started = detail::Start(program, commandLine, options.applicationName, options.workingDirectory, nullptr,
                              options.beforeStart ? CREATE_SUSPENDED : 0);
  if (!run.started) return run;
  if (options.beforeStart) {
    options.beforeStart();
    ResumeThread(program.thread.Get());
  }
  detail::Driver driver(program.id, options);
  const DWORD timeoutMs = static_cast<DWORD>(options.timeoutSeconds * 1000);
  if (WaitForSingleObject(program.handle.Get(), timeoutMs) == WAIT_TIMEOUT) {
    run.timedOut = true;
    TerminateProcess(program.handle.Get(), 0xDEAD);
    WaitForSingleObject(program.handle.Get(), 5000);
  }
  GetExitCodeProcess(program.handle.Get(), &run.exitCode);
  detail::WaitForDialogsGone(program.id);
  // The driver ends on its own once it has answered; a program that showed no
  // dialog leaves it waiting, so it gets a moment to print, then ends.
  run.driverOutput = driver.Finish(2000);
  run.dialogs = detail::ParseDriverOutput(run.driverOutput);
  return run;
}

struct ConsoleRun {
  bool started = false;
  DWORD exitCode = 0xFFFFFFFF;
  std::string output;  // standard output and standard error together
};

// Runs a console program (the builder, a tool) to its end and collects what it
// prints; ended after timeoutSeconds. The output goes through a file for the
// reason the driver's does.
inline ConsoleRun RunConsole(const std::string& commandLine, double timeoutSeconds = 300) {
  ConsoleRun run;
  wchar_t folder[MAX_PATH] = {};
  wchar_t name[MAX_PATH] = {};
  if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, L"con", 0, name)) return run;
  SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
  tv::FileHandle output(CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
  if (!output) return run;
  {
    detail::Process process;
    run.started = detail::Start(process, commandLine, {}, {}, output.Get());
    output.Reset();
    if (run.started) {
      if (WaitForSingleObject(process.handle.Get(), static_cast<DWORD>(timeoutSeconds * 1000)) == WAIT_TIMEOUT) {
        TerminateProcess(process.handle.Get(), 0xDEAD);
        WaitForSingleObject(process.handle.Get(), 5000);
      }
      GetExitCodeProcess(process.handle.Get(), &run.exitCode);
    }
  }
  tv::FileHandle file(CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
  if (file) {
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(file.Get(), buffer, sizeof(buffer), &n, nullptr) && n > 0) run.output.append(buffer, n);
  }
  DeleteFileW(name);
  return run;
}

// Answers dialogs of a process that is already running (the test process
// itself, for a message box opened on one of its threads). Returns the
// dialogs read; `driverOutput` receives what the driver printed.
inline std::vector<Dialog> AnswerDialogs(DWORD pid, const RunOptions& options, std::string* driverOutput = nullptr) {
  detail::Driver driver(pid, options);
  WaitForSingleObject(driver.Handle(), static_cast<DWORD>(options.timeoutSeconds * 1000) + 5000);
  std::string output = driver.Finish(0);
  if (driverOutput) *driverOutput = output;
  return detail::ParseDriverOutput(output);
}

}  // namespace tvtest
