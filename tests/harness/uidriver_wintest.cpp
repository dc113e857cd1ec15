// The UI driver must read a real message box of another process and press the
// chosen button, since every end-to-end test of the engine's messages relies on it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "lib/file/Handles.h"
#include "lib/system/Owned.h"
#include "support/Paths.h"

namespace {

struct RunResult {
  // Stays at this value when the program cannot be started, so none of the exit codes the tests
  // expect (0, 2, 3) can match by accident.
  DWORD exitCode = 0xFFFFFFFF;
  std::string output;
};

// Runs a program and collects what it prints. The output goes to a file, not a
// pipe: under Wine a pipe's read end can stay open after the child has ended.
RunResult RunCapture(const std::string& commandLine) {
  char tempDir[MAX_PATH];
  char tempFile[MAX_PATH];
  GetTempPathA(MAX_PATH, tempDir);
  GetTempFileNameA(tempDir, "drv", 0, tempFile);
  // TRUE makes the file handle inheritable. Together with the TRUE passed to CreateProcessA, this
  // lets the child write to it as its standard output and error.
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  tv::FileHandle out(CreateFileA(tempFile, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_TEMPORARY, nullptr));
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = out.Get();
  si.hStdError = out.Get();
  PROCESS_INFORMATION pi{};
  std::string cmd = commandLine;
  RunResult result;
  if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
    const tv::OwnedProcess process(pi.hProcess), thread(pi.hThread);
    // After a minute the wait gives up. A child still running then reports STILL_ACTIVE (259) as
    // its exit code, and the comparison in the test fails.
    WaitForSingleObject(process.Get(), 60000);
    GetExitCodeProcess(process.Get(), &result.exitCode);
  }
  // The writing handle is closed and the file opened anew, so reading starts at offset 0 and not
  // where the output ended.
  out.Reset();
  tv::FileHandle in(CreateFileA(tempFile, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                nullptr));
  char buffer[4096];
  DWORD n = 0;
  while (in && ReadFile(in.Get(), buffer, sizeof(buffer), &n, nullptr) && n > 0) {
    result.output.append(buffer, n);
  }
  in.Reset();
  DeleteFileA(tempFile);
  return result;
}

// One button to press: the label given to the driver, the MessageBoxA style that shows it, and the
// ID MessageBoxA must then return.
struct Case {
  const char* press;
  UINT style;
  int expected;
};

class UiDriverTest : public ::testing::TestWithParam<Case> {};

TEST_P(UiDriverTest, ReadsMessageBoxAndPressesButton) {
  const Case c = GetParam();
  int answer = 0;
  // MessageBoxA blocks until it is answered, so it runs on its own thread while this one runs the
  // driver. The answer is read after the join, when the write to it is complete.
  std::thread box([&] {
    answer = MessageBoxA(nullptr, "First line\r\nSecond line", "Driver Caption", c.style | MB_ICONQUESTION);
  });
  const std::string cmd = "\"" + tvtest::ToolPath("uidriver") + "\" --pid " + std::to_string(GetCurrentProcessId()) +
                          " --timeout 20 --press " + c.press;
  RunResult r = RunCapture(cmd);
  box.join();
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  EXPECT_NE(r.output.find("dialog: Driver Caption"), std::string::npos) << r.output;
  // The driver prints the line break escaped, as the four characters \r\n, so the whole text stays
  // on one output line.
  EXPECT_NE(r.output.find("text: First line\\r\\nSecond line"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(std::string("pressed: ") + c.press), std::string::npos) << r.output;
  EXPECT_EQ(answer, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Buttons, UiDriverTest,
                         ::testing::Values(Case{"OK", MB_OK, IDOK}, Case{"No", MB_YESNO, IDNO},
                                           Case{"Yes", MB_YESNO, IDYES}, Case{"Retry", MB_RETRYCANCEL, IDRETRY},
                                           Case{"Cancel", MB_OKCANCEL, IDCANCEL}));

TEST(UiDriver, TimesOutWithoutDialog) {
  RunResult r = RunCapture("\"" + tvtest::ToolPath("uidriver") + "\" --pid " + std::to_string(GetCurrentProcessId()) +
                           " --timeout 0.5 --press OK");
  EXPECT_EQ(r.exitCode, 2u) << r.output;
}

TEST(UiDriver, ReportsMissingButton) {
  // The box has an OK button and no Yes, so the first run ends with code 3 and leaves the box
  // open. Without the second run, which presses OK, the join would wait forever.
  std::thread box([] { MessageBoxA(nullptr, "text", "Missing Button", MB_OK); });
  RunResult r = RunCapture("\"" + tvtest::ToolPath("uidriver") + "\" --pid " + std::to_string(GetCurrentProcessId()) +
                           " --timeout 20 --press Yes");
  EXPECT_EQ(r.exitCode, 3u) << r.output;
  // Close the box so the thread ends.
  RunCapture("\"" + tvtest::ToolPath("uidriver") + "\" --pid " + std::to_string(GetCurrentProcessId()) +
             " --timeout 20 --press OK");
  box.join();
}

}  // namespace
