// The default fatal-message hooks show a real message box: read it from
// another process with the UI driver and press OK.
#include <windows.h>

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdio>
#include <string>

#include "TestSupport.h"
#include "lib/system/Owned.h"
#include "lib/text/Fatal.h"
#include "support/Paths.h"

using ::testing::AllOf;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

namespace {

tv::OwnedProcess g_driver;

// Starts the UI driver on this process; its report goes to our stderr, which
// the death test collects.
void StartDriver() {
  std::string cmd = "\"" + tvtest::ToolPath("uidriver") + "\" --pid " + std::to_string(GetCurrentProcessId()) +
                    " --timeout 30 --press OK";
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = GetStdHandle(STD_ERROR_HANDLE);
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION pi{};
  if (CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
    const tv::OwnedProcess thread(pi.hThread);
    g_driver.Reset(pi.hProcess);
  } else {
    std::fprintf(stderr, "uidriver did not start: %lu\n", GetLastError());
  }
}

// The library's box, then wait until the driver has written its report.
void BoxThenWait(const char* text) {
  tv::DefaultFatalMessageHook(text);
  if (g_driver) WaitForSingleObject(g_driver.Get(), 30000);
}

void BoxThenWaitW(const tv::WChar* text) {
  tv::DefaultFatalMessageHookW(text);
  if (g_driver) WaitForSingleObject(g_driver.Get(), 30000);
}

TEST(DefaultFatalBoxDeathTest, EightBitHookShowsTheTitledErrorBox) {
  EXPECT_EXIT(
      {
        tv::SetApplicationTitle("Probe App");
        tv::SetFatalMessageHook(BoxThenWait);
        StartDriver();
        tv::FatalExit("Disk %d failed", 3);
      },
      ExitedWithCode(1),
      AllOf(HasSubstr("dialog: FATAL ERROR - Probe App"), HasSubstr("text: Disk 3 failed"), HasSubstr("pressed: OK")));
}

TEST(DefaultFatalBoxDeathTest, Utf16HookShowsFatalErrorCaption) {
  EXPECT_EXIT(
      {
        tv::SetFatalMessageHookW(BoxThenWaitW);
        StartDriver();
        tv::FatalExitW(L"Wide failure");
      },
      ExitedWithCode(1), AllOf(HasSubstr("dialog: FATAL ERROR"), HasSubstr("text: Wide failure")));
}

}  // namespace
