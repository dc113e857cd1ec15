// Running programs: results, options and the failure box, with the recorder
// and with this test program itself as the started program.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "lib/file/Handles.h"
#include "lib/system/ErrorBox.h"
#include "lib/system/MessagePump.h"
#include "lib/system/Owned.h"
#include "lib/system/RunProgram.h"
#include "system/Support.h"

namespace tv {
namespace {

using tvtest::Utf8;
using tvtest::Wide;

// The recorder with its log in a folder of the test's own.
class RunProgramTest : public ::testing::Test {
 protected:
  // The recorder learns its log path and exit code from the environment it inherits, so both
  // variables are set here before a test starts it. TV_RECORDER_EXIT is cleared so that a value
  // from elsewhere cannot change the result of tests that expect 0.
  void SetUp() override {
    folder_ = tvtest::TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    log_ = folder_ + "\\recorder.log";
    // A log left behind by an aborted run would otherwise satisfy the searches for arguments and
    // folders.
    DeleteFileA(log_.c_str());
    SetEnvironmentVariableA("TV_RECORDER_OUT", log_.c_str());
    SetEnvironmentVariableA("TV_RECORDER_EXIT", nullptr);
    recorder_ = tvtest::ToolPath("recorder");
  }
  void TearDown() override {
    // RemoveDirectoryA removes empty folders only, so the log has to go first.
    DeleteFileA(log_.c_str());
    RemoveDirectoryA(folder_.c_str());
    SetEnvironmentVariableA("TV_RECORDER_OUT", nullptr);
    SetEnvironmentVariableA("TV_RECORDER_EXIT", nullptr);
  }
  // Quotes the recorder's path and adds the separating blank only when there are arguments, so
  // Line() gives just the quoted path.
  String Line(const std::string& arguments = "") const {
    return Wide("\"" + recorder_ + "\"" + (arguments.empty() ? "" : " " + arguments));
  }
  std::string folder_, log_, recorder_;
};

TEST_F(RunProgramTest, WaitingReturnsTheExitCode) {
  struct Case {
    const char* exitCode;
    uint32_t options;
    uint32_t expected;
  } cases[] = {
      {"0", kRunWait, 0},
      {"3", kRunWait, 3},
      {"255", kRunWait | kRunPumpMessages, 255},
      {"-5", kRunWait | kRunHidden, 0xFFFFFFFB},
  };
  for (const Case& c : cases) {
    SetEnvironmentVariableA("TV_RECORDER_EXIT", c.exitCode);
    // Deleting the log for each case makes sure the record found below comes from this run and not
    // from the previous case.
    DeleteFileA(log_.c_str());
    // Exit codes are compared as unsigned 32-bit values: -5 comes back as 2^32 - 5, which is
    // 0xFFFFFFFB.
    EXPECT_EQ(RunProgramW(Line("--case"), c.options), c.expected) << c.exitCode;
    EXPECT_NE(tvtest::ReadWholeFile(log_).find("--case"), std::string::npos);  // finished before return
  }
}

TEST_F(RunProgramTest, WithoutWaitingTheResultIsNoExitCode) {
  // The recorder would end with 9, a code that must not show up as the result when nobody waits
  // for it.
  SetEnvironmentVariableA("TV_RECORDER_EXIT", "9");
  EXPECT_EQ(RunProgramW(Line("--nowait"), 0), kRunNoExitCode);
  // The recorder may still be running here, so the log is polled until its closing line is there
  // instead of being read once.
  EXPECT_NE(tvtest::WaitForRecord(log_).find("--nowait"), std::string::npos);
}

TEST_F(RunProgramTest, WorkingFolders) {
  // Explicit folder.
  EXPECT_EQ(RunProgramW(Line(), kRunWait, Wide(folder_)), 0u);
  // The line break in the searched text pins the end of the path, so a deeper folder that merely
  // begins with the same path does not match.
  EXPECT_NE(tvtest::ReadWholeFile(log_).find("cwd: " + folder_ + "\r\n"), std::string::npos)
      << tvtest::ReadWholeFile(log_);
  // The program's own folder.
  DeleteFileA(log_.c_str());
  EXPECT_EQ(RunProgramW(Line(), kRunWait | kRunFolderOfProgram), 0u);
  std::string record = tvtest::ReadWholeFile(log_);
  EXPECT_NE(record.find("cwd: " + tvtest::FolderOf(recorder_) + "\r\n"), std::string::npos) << record;
  // A given folder wins over the program's.
  DeleteFileA(log_.c_str());
  EXPECT_EQ(RunProgramW(Line(), kRunWait | kRunFolderOfProgram, Wide(folder_)), 0u);
  EXPECT_NE(tvtest::ReadWholeFile(log_).find("cwd: " + folder_ + "\r\n"), std::string::npos);
}

TEST_F(RunProgramTest, EightBitFormsWithTheUtf8Marker) {
  // The leading bar marks the rest of the 8-bit text as UTF-8. It belongs to neither the command
  // line nor the folder, and the recorder must see the accented argument unharmed.
  std::string line = "|\"" + recorder_ + "\" \xC3\xA9t\xC3\xA9";  // "été" in UTF-8
  EXPECT_EQ(RunProgram(String(line.c_str()), kRunWait, String(("|" + folder_).c_str())), 0u);
  std::string record = tvtest::ReadWholeFile(log_);
  EXPECT_NE(record.find("\xC3\xA9t\xC3\xA9\r\n"), std::string::npos) << record;
  EXPECT_NE(record.find("cwd: " + folder_), std::string::npos) << record;
}

// Stands in for the error box and keeps what would have been shown. The members are static because
// the hook is a plain function without an object, so a test has to clear the lists before it
// relies on their sizes.
struct Captured {
  static inline std::vector<std::wstring> texts, captions;
  static void Hook(const WChar* text, const WChar* caption) {
    texts.push_back(text);
    captions.push_back(caption);
  }
};

TEST_F(RunProgramTest, FailuresAndTheBox) {
  Captured::texts.clear();
  Captured::captions.clear();
  ScopedErrorBoxHook hook(Captured::Hook);
  String missing = Wide("\"" + folder_ + "\\no-such-program.exe\" /x");
  // Without kRunShowErrorBox the failure is reported through the result and the last error alone,
  // so the hook must not have been called.
  EXPECT_EQ(RunProgramW(missing, kRunWait), kRunFailed);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(Captured::texts.empty());

  EXPECT_EQ(RunProgramW(missing, kRunWait | kRunShowErrorBox), kRunFailed);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));  // kept past the box
  ASSERT_EQ(Captured::texts.size(), 1u);
  EXPECT_EQ(Captured::captions[0], L"Error");
  std::wstring expectedStart = L"Unable to create process:\r\n" + std::wstring(missing.w_str()) + L"\r\n\r\n";
  // Only the beginning is compared, because the system's message after it depends on the language
  // of the system.
  EXPECT_EQ(Captured::texts[0].substr(0, expectedStart.size()), expectedStart);
  EXPECT_GT(Captured::texts[0].size(), expectedStart.size());  // the system's text follows

  EXPECT_EQ(RunProgramW(String(), kRunWait | kRunShowErrorBox), kRunFailed);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The count is still the 1 from the call before, although the box was asked for again.
  EXPECT_EQ(Captured::texts.size(), 1u);  // an empty line is refused before any start
}

// The real box, read and closed by the UI driver.
TEST_F(RunProgramTest, TheRealFailureBox) {
  std::string driverOut = folder_ + "\\driver.txt";
  // The driver writes its findings to this file as its standard output. That needs an inheritable
  // handle here and also the TRUE for handle inheritance in CreateProcessA; with either one
  // missing the file would stay empty.
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  FileHandle out(CreateFileA(driverOut.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS, 0,
                             nullptr));
  ASSERT_TRUE(out);
  // The driver has to be started before the failing call, because the box blocks this thread until
  // somebody presses OK. It is told this process's id to look for the box there.
  std::string line = "\"" + tvtest::ToolPath("uidriver") + "\" --pid " + std::to_string(GetCurrentProcessId()) +
                     " --timeout 30 --press OK";
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out.Get();
  startup.hStdError = out.Get();
  PROCESS_INFORMATION driver{};
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &driver));
  const OwnedProcess process(driver.hProcess), thread(driver.hThread);
  // The driver holds its own inherited handle, so its output goes on. Our handle was opened
  // without delete sharing and would make the DeleteFileA below fail if it stayed open.
  out.Reset();
  String missing = Wide("\"" + folder_ + "\\absent.exe\"");
  EXPECT_EQ(RunProgramW(missing, kRunShowErrorBox), kRunFailed);  // returns once OK was pressed
  WaitForSingleObject(process.Get(), 30000);
  // Preset to a value other than 0, so a failed query cannot pass for a driver that succeeded.
  DWORD code = 99;
  GetExitCodeProcess(process.Get(), &code);
  std::string said = tvtest::ReadWholeFile(driverOut);
  // TearDown deletes only the recorder log, so this file must be gone by then or the folder could
  // not be removed. It goes before the checks, as its content is already in said.
  DeleteFileA(driverOut.c_str());
  EXPECT_EQ(code, 0u) << said;
  EXPECT_NE(said.find("dialog: Error"), std::string::npos) << said;
  // The doubled backslashes are meant: the driver prints line breaks as the visible characters
  // \r\n, which keeps the dialog text on one line.
  EXPECT_NE(said.find("text: Unable to create process:\\r\\n\"" + folder_), std::string::npos) << said;
}

// ---- What the started program sees --------------------------------------------
//
// The test program starts itself with only the probe below selected; the
// probe writes what the system gave it to the file named by TV_PROBE_OUT.

TEST(ChildProbe, Report) {
  char out[MAX_PATH];
  // In an ordinary run of the whole test program the variable is not set and the probe skips
  // itself. Only StartedProgramTest sets it, before starting this program again.
  if (GetEnvironmentVariableA("TV_PROBE_OUT", out, MAX_PATH) == 0) GTEST_SKIP() << "only as a started program";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  GetStartupInfoW(&startup);
  // The handle value arrives as decimal text. If the variable is not set the buffer stays empty,
  // strtoul gives 0 and the null handle is reported as not inherited.
  char handleText[32] = "";
  GetEnvironmentVariableA("TV_PROBE_HANDLE", handleText, sizeof(handleText));
  HANDLE inherited = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(strtoul(handleText, nullptr, 10)));
  DWORD flags = 0;
  // An inherited handle has the same value in the child as in the parent, so asking for its
  // information under that number shows whether it came across.
  bool hasHandle = inherited && GetHandleInformation(inherited, &flags);
  FILE* f = std::fopen(out, "wb");
  ASSERT_TRUE(f);
  // StartedProgramTest searches this line for pieces such as "show=0 usesShow=1 priority=32 ", so
  // the names, their order and the blanks between them must stay in step with its table.
  std::fprintf(f, "show=%d usesShow=%d priority=%lu inherited=%d\n", startup.wShowWindow,
               (startup.dwFlags & STARTF_USESHOWWINDOW) ? 1 : 0, GetPriorityClass(GetCurrentProcess()),
               hasHandle ? 1 : 0);
  std::fclose(f);
}

class StartedProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = tvtest::TestFolder("probe");
    out_ = folder_ + "\\probe.txt";
    SetEnvironmentVariableA("TV_PROBE_OUT", out_.c_str());
    char self[MAX_PATH];
    // The running program's own path, so that the probe is started from the very same executable.
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    self_ = self;
  }
  void TearDown() override {
    SetEnvironmentVariableA("TV_PROBE_OUT", nullptr);
    SetEnvironmentVariableA("TV_PROBE_HANDLE", nullptr);
    DeleteFileA(out_.c_str());
    RemoveDirectoryA(folder_.c_str());
  }
  // Runs the probe once with the given options and returns its report. Waiting is always added, so
  // the report is completely written before it is read. The old report is deleted first, so a
  // probe that wrote nothing gives an empty text instead of the previous answer.
  std::string Probe(uint32_t options) {
    DeleteFileA(out_.c_str());
    uint32_t result =
        RunProgramW(Wide("\"" + self_ + "\" --gtest_brief=1 --gtest_filter=ChildProbe.Report"), options | kRunWait);
    // A failed assertion in the probe makes its process end with a code other than 0, which is how
    // it becomes visible here.
    EXPECT_EQ(result, 0u);
    std::string text = tvtest::ReadWholeFile(out_);
    return text;
  }
  std::string folder_, out_, self_;
};

TEST_F(StartedProgramTest, WindowAndPriorityOptions) {
  struct Case {
    uint32_t options;
    const char* expected;
  } cases[] = {
      {0, "usesShow=0 priority=32 "},
      {kRunHidden, "show=0 usesShow=1 priority=32 "},
      {kRunMinimized | kRunHidden, "show=2 usesShow=1 "},
      {kRunMaximized | kRunMinimized, "show=3 usesShow=1 "},
      // Wine does not give a started process the high class (Linux would
      // need privileges for it) and sets the idle class only some time after
      // the start, so the priority flags are checked by RunCreationFlags on
      // the host.
  };
  for (const Case& c : cases) {
    std::string report = Probe(c.options);
    // The blank that ends the expected pieces closes the last number, so priority=32 cannot match
    // a longer value. 32 is 0x20, the normal priority class; show values 0, 2 and 3 are hidden,
    // minimized and maximized.
    EXPECT_NE(report.find(c.expected), std::string::npos) << c.options << ": " << report;
  }
}

TEST_F(StartedProgramTest, HandlesAreInheritedOnlyWhenAsked) {
  SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
  KernelHandle event(CreateEventW(&inheritable, TRUE, FALSE, nullptr));
  ASSERT_TRUE(event);
  // The value is written in decimal because the probe reads it with base 10. The event is
  // inheritable in both runs below, so the option alone decides whether the child receives it.
  SetEnvironmentVariableA("TV_PROBE_HANDLE", std::to_string(reinterpret_cast<ULONG_PTR>(event.Get())).c_str());
  EXPECT_NE(Probe(kRunInheritHandles).find("inherited=1"), std::string::npos);
  EXPECT_NE(Probe(0).find("inherited=0"), std::string::npos);
}

// ---- The message pump ---------------------------------------------------------

struct Counter {
  static inline int messages = 0;
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    // Counting only WM_APP keeps the messages that Windows sends while creating and destroying the
    // window out of the totals.
    if (message == WM_APP) ++messages;
    return DefWindowProcW(window, message, w, l);
  }
};

// Creates a message-only window, which is never visible but has a queue to post to. A second call
// in the same process finds the class already registered; that result is not looked at, since
// CreateWindowW works with the existing class.
HWND CountingWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = Counter::Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"TvPumpCounter";
  RegisterClassW(&wc);
  return CreateWindowW(L"TvPumpCounter", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

TEST(MessagePump, AtMostOneHundredPerPump) {
  HWND window = CountingWindow();
  ASSERT_TRUE(window);
  Counter::messages = 0;
  for (int i = 0; i < 150; ++i) PostMessageW(window, WM_APP, 0, 0);
  // Of the 150 posted messages the first pump handles 100 and the second the remaining 50; the
  // third finds none. The limit keeps a flood of messages from holding the caller in the pump.
  EXPECT_EQ(PumpWindowMessages(), kMaxMessagesPerPump);
  EXPECT_EQ(Counter::messages, 100);
  EXPECT_EQ(PumpWindowMessages(), 50);
  EXPECT_EQ(PumpWindowMessages(), 0);
  EXPECT_EQ(Counter::messages, 150);

  // A quit request stays for the thread's own loop.
  PostQuitMessage(7);
  EXPECT_EQ(PumpWindowMessages(), 0);
  MSG msg;
  // Taking the quit message out also matters for the following tests: they run on this thread, and
  // a leftover WM_QUIT would still be waiting in its queue.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 7u);
  DestroyWindow(window);
}

TEST(MessagePump, WaitingKeepsMessagesFlowing) {
  HWND window = CountingWindow();
  ASSERT_TRUE(window);
  Counter::messages = 0;
  // 250 messages are more than two full pumps of 100, so a wait that pumped only once would leave
  // some uncounted at the time limit.
  for (int i = 0; i < 250; ++i) PostMessageW(window, WM_APP, 0, 0);
  KernelHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  EXPECT_EQ(WaitPumpingMessages(never.Get(), 400, 75), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(Counter::messages, 250);
  SetEvent(never.Get());
  // The event is of the manual-reset kind and already signalled, so even an endless wait has to
  // come back with WAIT_OBJECT_0.
  EXPECT_EQ(WaitPumpingMessages(never.Get(), INFINITE, 75), static_cast<DWORD>(WAIT_OBJECT_0));
  never.Reset();
  DestroyWindow(window);
}

}  // namespace
}  // namespace tv
