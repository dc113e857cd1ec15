// The UI driver must read a real message box of another process and press the
// chosen button, since every end-to-end test of the engine's messages relies on it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "support/Paths.h"

namespace {

struct RunResult {
  DWORD exitCode = 0xFFFFFFFF;
  std::string output;
};

// Runs a program and collects what it prints.
RunResult RunCapture(const std::string& commandLine) {
  SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  CreatePipe(&readEnd, &writeEnd, &sa, 0);
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = writeEnd;
  PROCESS_INFORMATION pi{};
  std::string cmd = commandLine;
  RunResult result;
  if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    return result;
  }
  CloseHandle(writeEnd);
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(readEnd, buffer, sizeof(buffer), &n, nullptr) && n > 0) result.output.append(buffer, n);
  WaitForSingleObject(pi.hProcess, 30000);
  GetExitCodeProcess(pi.hProcess, &result.exitCode);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  CloseHandle(readEnd);
  return result;
}

struct Case {
  const char* press;
  UINT style;
  int expected;
};

class UiDriverTest : public ::testing::TestWithParam<Case> {};

TEST_P(UiDriverTest, ReadsMessageBoxAndPressesButton) {
  const Case c = GetParam();
  int answer = 0;
  std::thread box([&] {
    answer = MessageBoxA(nullptr, "First line\r\nSecond line", "Driver Caption", c.style | MB_ICONQUESTION);
  });
  const std::string cmd = "\"" + tvtest::ToolPath("uidriver") + "\" --pid " +
                          std::to_string(GetCurrentProcessId()) + " --timeout 20 --press " + c.press;
  RunResult r = RunCapture(cmd);
  box.join();
  EXPECT_EQ(r.exitCode, 0u) << r.output;
  EXPECT_NE(r.output.find("dialog: Driver Caption"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("text: First line\\r\\nSecond line"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(std::string("pressed: ") + c.press), std::string::npos) << r.output;
  EXPECT_EQ(answer, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Buttons, UiDriverTest,
                         ::testing::Values(Case{"OK", MB_OK, IDOK}, Case{"No", MB_YESNO, IDNO},
                                           Case{"Yes", MB_YESNO, IDYES},
                                           Case{"Retry", MB_RETRYCANCEL, IDRETRY},
                                           Case{"Cancel", MB_OKCANCEL, IDCANCEL}));

TEST(UiDriver, TimesOutWithoutDialog) {
  RunResult r = RunCapture("\"" + tvtest::ToolPath("uidriver") + "\" --pid " +
                           std::to_string(GetCurrentProcessId()) + " --timeout 0.5 --press OK");
  EXPECT_EQ(r.exitCode, 2u) << r.output;
}

TEST(UiDriver, ReportsMissingButton) {
  std::thread box([] { MessageBoxA(nullptr, "text", "Missing Button", MB_OK); });
  RunResult r = RunCapture("\"" + tvtest::ToolPath("uidriver") + "\" --pid " +
                           std::to_string(GetCurrentProcessId()) + " --timeout 20 --press Yes");
  EXPECT_EQ(r.exitCode, 3u) << r.output;
  // Close the box so the thread ends.
  RunCapture("\"" + tvtest::ToolPath("uidriver") + "\" --pid " + std::to_string(GetCurrentProcessId()) +
             " --timeout 20 --press OK");
  box.join();
}

}  // namespace
