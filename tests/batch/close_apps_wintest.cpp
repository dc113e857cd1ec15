// CloseApplications under Wine against the recorder's window: each action,
// the phase masks and patterns, the program's own windows, and the
// retry/cancel question answered through the UI driver.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "batch/CloseApplications.h"
#include "lib/system/Owned.h"
#include "payload/LanguageTextNumbers.h"
#include "support/WineProcess.h"
#include "system/Support.h"

namespace tv {
namespace {

using tvtest::Utf8;
using tvtest::Wide;

// Upper bound for a wait on the recorder's process. A wait returns as soon as the process ends, so
// the full minute is spent only when something hangs.
constexpr DWORD kGenerousMs = 60000;

// The recorder showing its window, with its record going to a file of the
// test's own and a graceful end giving exit code 5.
class Recorder {
 public:
  // The variables are set before CreateProcessW because the child takes a copy of this process's
  // environment at its start. If the start fails or the window does not show in time, window_
  // stays null, so each test asserts Window() before it goes on.
  explicit Recorder(const std::string& folder) : log_(folder + "\\recorder.log") {
    DeleteFileA(log_.c_str());
    SetEnvironmentVariableA("TV_RECORDER_OUT", log_.c_str());
    SetEnvironmentVariableA("TV_RECORDER_EXIT", "5");
    // CreateProcessW may write into its command line, so the line is a writable wstring. The
    // quotes keep a tool path with spaces in one piece.
    std::wstring line = L"\"" + std::wstring(Win(Wide(tvtest::ToolPath("recorder")))) + L"\" --window";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return;
    // The thread handle is owned only to be closed when the constructor returns; the process
    // handle is kept for the waits and the exit code.
    const OwnedProcess thread(info.hThread);
    process_.Reset(info.hProcess);
    id_ = info.dwProcessId;
    // Polls for up to 1200 * 50 ms = 60 s. The process id has to agree too, since
    // TheProgramsOwnWindowsNeverMatch has a window of the same class and title in the test
    // process.
    for (int i = 0; i < 1200 && !window_; ++i) {
      HWND found = FindWindowW(L"RecorderWindow", L"Recorder Window");
      DWORD pid = 0;
      if (found) GetWindowThreadProcessId(found, &pid);
      if (found && pid == id_) {
        window_ = found;
      } else {
        Sleep(50);
      }
    }
  }
  ~Recorder() {
    if (process_) {
      // The zero wait only asks whether the process still runs. TerminateProcess does not wait for
      // the end, so the next wait does, and the process is gone before its log is deleted. Code 9
      // differs from the 5 and 0 that the tests expect.
      if (WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) TerminateProcess(process_.Get(), 9);
      WaitForSingleObject(process_.Get(), kGenerousMs);
    }
    DeleteFileA(log_.c_str());
    // A null value removes the variable, so processes started later do not inherit it.
    SetEnvironmentVariableA("TV_RECORDER_OUT", nullptr);
    SetEnvironmentVariableA("TV_RECORDER_EXIT", nullptr);
  }
  HWND Window() const { return window_; }
  bool Running() const { return WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }
  // Waits for the end; the exit code, or -1 when it did not end.
  long Ended() const {
    // The exit code is read only after the process has ended; a running one would report
    // STILL_ACTIVE (259) instead.
    if (WaitForSingleObject(process_.Get(), kGenerousMs) != WAIT_OBJECT_0) return -1;
    DWORD code = 0;
    GetExitCodeProcess(process_.Get(), &code);
    return long(code);
  }

 private:
  // The result points into s and lives no longer than it does. In the constructor the temporary
  // lasts until the wstring has copied the text.
  static const wchar_t* Win(const String& s) { return reinterpret_cast<const wchar_t*>(s.w_str()); }
  std::string log_;
  OwnedProcess process_;
  DWORD id_ = 0;
  HWND window_ = nullptr;
};

// The fixed application name is what the expected question texts contain. Without a mask the entry
// applies to the installation phase.
AutoCloseEntry Entry(const char* windowClass, const char* title, uint8_t action, uint8_t mask = kCloseAtInstallation) {
  AutoCloseEntry e;
  e.WindowClass = windowClass;
  e.WindowTitle = title;
  e.ApplicationName = "Recorder App";
  e.Action = action;
  e.PhaseMask = mask;
  return e;
}

Vector<AutoCloseEntry> List(std::initializer_list<AutoCloseEntry> entries) {
  Vector<AutoCloseEntry> list;
  for (const AutoCloseEntry& e : entries) list.Append(e);
  return list;
}

// What the hooks saw.
struct Seen {
  // Texts and captions are appended in pairs by TestAsk and TestWarning, so equal indexes belong
  // to the same box.
  std::vector<std::string> questions, questionCaptions, warnings, warningCaptions;
  std::vector<int> exits;
  HWND closeOnQuestion = nullptr;  // closed (and waited for) at the first question
  HANDLE closedProcess = nullptr;
  bool answerRetry = true;
};
// The hooks are plain functions without a context argument, so what they see goes into a global,
// which SetUp resets for each test.
Seen g_seen;

// A number not listed gives an empty text, so a wrong caption or message shows up as a mismatch in
// the comparisons.
String TestText(int n) {
  switch (n) {
    case langtext::kCloseApplicationQuestion:
      return Wide("%s is running. Close it, then click Retry to continue.");
    case langtext::kPageCaption:
      return Wide("Demo Setup");
    case langtext::kUninstallTitle:
      return Wide("Uninstall Demo");
    case langtext::kInstallationCancelled:
      return Wide("The installation has been cancelled.");
    case langtext::kUninstallationCancelled:
      return Wide("The uninstallation has been cancelled.");
    default:
      return String();
  }
}

bool TestAsk(const String& textW, const String& captionW) {
  g_seen.questions.push_back(Utf8(textW));
  g_seen.questionCaptions.push_back(Utf8(captionW));
  if (g_seen.closeOnQuestion) {
    // The close is posted, which returns at once, so the loop waits up to 60 s for the window to
    // go. Retry is then answered with the window already gone.
    PostMessageW(g_seen.closeOnQuestion, WM_CLOSE, 0, 0);
    for (int i = 0; i < 1200 && IsWindow(g_seen.closeOnQuestion); ++i) Sleep(50);
    g_seen.closeOnQuestion = nullptr;
  }
  return g_seen.answerRetry;
}
void TestWarning(const String& textW, const String& captionW) {
  g_seen.warnings.push_back(Utf8(textW));
  g_seen.warningCaptions.push_back(Utf8(captionW));
}
// Only records the code and returns, so the test process lives on and the caller's own return
// value can be checked.
void TestExit(int code) { g_seen.exits.push_back(code); }

class CloseApplicationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = tvtest::TestFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    g_seen = Seen();
  }
  // RemoveDirectoryA removes only an empty folder. The recorder is a local of the test body, so
  // its destructor has deleted the log before this runs.
  void TearDown() override { RemoveDirectoryA(folder_.c_str()); }
  // The run's mode with the test's boxes, texts and exit.
  static ClosingMode Mode(bool uninstalling = false, bool automaticMode = false) {
    ClosingMode mode;
    mode.uninstalling = uninstalling;
    mode.automaticMode = automaticMode;
    // The hooks go in by position: text lookup, question, warning, exit.
    mode.hooks = ApplicationClosingHooks{TestText, TestAsk, TestWarning, TestExit};
    return mode;
  }
  std::string folder_;
};

TEST_F(CloseApplicationsTest, EachActionEndsTheApplicationItsWay) {
  // A graceful end returns the recorder's own exit code (5); an ended
  // process has the 0 it was terminated with.
  struct Case {
    uint8_t action;
    long exitCode;
  };
  const Case cases[] = {
      {kClosePostClose, 5},
      {kClosePostQuit, 5},
      {kCloseEndProcess, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.action));
    // A new recorder for each case, as the action under test ends the previous one.
    Recorder recorder(folder_);
    ASSERT_TRUE(recorder.Window());
    EXPECT_TRUE(CloseApplications(List({Entry("RecorderWindow", "", c.action)}), kCloseAtInstallation, Mode()));
    EXPECT_EQ(recorder.Ended(), c.exitCode);
  }
  EXPECT_TRUE(g_seen.questions.empty());
}

TEST_F(CloseApplicationsTest, OtherPhasesCasesAndTitlesLeaveItRunning) {
  Recorder recorder(folder_);
  ASSERT_TRUE(recorder.Window());
  // Each entry fails for a reason of its own, and the first four would end the process if they
  // applied. "Recorder" has no star, so it would have to equal the whole title "Recorder Window".
  Vector<AutoCloseEntry> entries = List({
      Entry("RecorderWindow", "", kCloseEndProcess, kCloseBeforeUninstallQuestion),
      Entry("*window", "", kCloseEndProcess),                 // another case
      Entry("RecorderWindow", "Recorder", kCloseEndProcess),  // the title differs
      Entry("", "", kCloseEndProcess),                        // matches nothing
      Entry("RecorderWindow", "", 7),                         // no such action
  });
  // Finding nothing to close counts as success.
  EXPECT_TRUE(CloseApplications(entries, kCloseAtInstallation, Mode()));
  EXPECT_TRUE(recorder.Running());
  EXPECT_TRUE(IsWindow(recorder.Window()));
  // The uninstaller's phase applies the first entry.
  EXPECT_TRUE(CloseApplications(entries, kCloseBeforeUninstallQuestion, Mode(true, false)));
  // Exit code 0 shows that the process was ended, not closed gracefully, which would give 5.
  EXPECT_EQ(recorder.Ended(), 0);
}

// DefWindowProcW destroys the window on WM_CLOSE, so a window that still exists has not handled
// one.
LRESULT CALLBACK OwnWindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  return DefWindowProcW(window, message, w, l);
}

TEST_F(CloseApplicationsTest, TheProgramsOwnWindowsNeverMatch) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = OwnWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  // Same class name as the recorder's. An application's window class belongs to its process, so
  // the two registrations do not collide.
  wc.lpszClassName = L"RecorderWindow";
  RegisterClassW(&wc);
  HWND own = CreateWindowW(L"RecorderWindow", L"Recorder Window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 50,
                           nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(own);
  Recorder recorder(folder_);
  ASSERT_TRUE(recorder.Window());
  EXPECT_TRUE(CloseApplications(List({Entry("*Window", "Recorder Window", kClosePostClose)}), kCloseAtInstallation,
                                Mode()));
  EXPECT_EQ(recorder.Ended(), 5);
  // A posted WM_CLOSE would sit in this thread's queue without effect. Dispatching what is pending
  // first gives the IsWindow check its meaning.
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_TRUE(IsWindow(own));  // no WM_CLOSE came to it
  // The window goes first, since a class cannot be unregistered while a window of it exists.
  DestroyWindow(own);
  UnregisterClassW(L"RecorderWindow", wc.hInstance);
}

// The hook closes the window before it answers Retry, so the next look finds nothing: one
// question, no exit call, and the graceful code 5.
TEST_F(CloseApplicationsTest, ClosingBeforeRetryEndsTheQuestion) {
  Recorder recorder(folder_);
  ASSERT_TRUE(recorder.Window());
  g_seen.closeOnQuestion = recorder.Window();
  EXPECT_TRUE(CloseApplications(List({Entry("RecorderWindow", "", kCloseAskUser)}), kCloseAtInstallation, Mode()));
  ASSERT_EQ(g_seen.questions.size(), 1u);
  EXPECT_EQ(g_seen.questions[0], "Recorder App is running. Close it, then click Retry to continue.");
  EXPECT_EQ(g_seen.questionCaptions[0], "Demo Setup");
  EXPECT_TRUE(g_seen.exits.empty());
  EXPECT_EQ(recorder.Ended(), 5);
}

TEST_F(CloseApplicationsTest, CancelEndsTheRunWithItsWarning) {
  struct Case {
    ClosingMode mode;
    const char* caption;
    const char* warning;  // null: none in automatic mode
  };
  const Case cases[] = {
      {Mode(false, false), "Demo Setup", "The installation has been cancelled."},
      {Mode(true, false), "Uninstall Demo", "The uninstallation has been cancelled."},
      {Mode(false, true), "Demo Setup", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    // The cases share one fixture, so the reset that SetUp does once is repeated here for each.
    g_seen = Seen();
    g_seen.answerRetry = false;
    Recorder recorder(folder_);
    ASSERT_TRUE(recorder.Window());
    // The same phase is used as the entry's mask and as the phase asked for, so the entry applies
    // in both modes.
    uint8_t phase = c.mode.uninstalling ? kCloseAfterUninstallQuestion : kCloseAtInstallation;
    EXPECT_FALSE(CloseApplications(List({Entry("RecorderWindow", "", kCloseAskUser, phase)}), phase, c.mode));
    EXPECT_EQ(g_seen.questionCaptions, std::vector<std::string>{c.caption});
    // The exit hook is called once, with code 1, also in automatic mode where no warning is shown.
    EXPECT_EQ(g_seen.exits, std::vector<int>{1});
    if (c.warning) {
      EXPECT_EQ(g_seen.warnings, std::vector<std::string>{c.warning});
      EXPECT_EQ(g_seen.warningCaptions, std::vector<std::string>{c.caption});
    } else {
      EXPECT_TRUE(g_seen.warnings.empty());
    }
    EXPECT_TRUE(recorder.Running());  // the application is left alone
  }
}

TEST_F(CloseApplicationsTest, RealQuestionBoxRetryAsksAgainCancelEnds) {
  ClosingMode mode = Mode();
  mode.hooks.askRetryCancel = nullptr;  // the plain retry/cancel box
  Recorder recorder(folder_);
  ASSERT_TRUE(recorder.Window());
  std::vector<tvtest::Dialog> retried, cancelled;
  // The real box blocks the thread that calls CloseApplications, so a second thread has to press
  // the buttons. Retry with the window still open brings the box up again, and Cancel then ends
  // the run.
  std::thread driver([&] {
    tvtest::RunOptions retry;
    retry.press = "Retry";
    retried = tvtest::AnswerDialogs(GetCurrentProcessId(), retry);
    tvtest::RunOptions cancel;
    cancel.press = "Cancel";
    cancelled = tvtest::AnswerDialogs(GetCurrentProcessId(), cancel);
  });
  EXPECT_FALSE(CloseApplications(List({Entry("RecorderWindow", "", kCloseAskUser)}), kCloseAtInstallation, mode));
  // The driver writes both vectors, so they are read only after the join.
  driver.join();
  ASSERT_EQ(retried.size(), 1u);
  ASSERT_EQ(cancelled.size(), 1u);
  for (const tvtest::Dialog* d : {&retried[0], &cancelled[0]}) {
    EXPECT_EQ(d->caption, "Demo Setup");
    EXPECT_EQ(d->Text(), "Recorder App is running. Close it, then click Retry to continue.");
  }
  EXPECT_EQ(g_seen.exits, std::vector<int>{1});
  // Only the question hook was removed; the warning still goes to TestWarning.
  EXPECT_EQ(g_seen.warnings, std::vector<std::string>{"The installation has been cancelled."});
  EXPECT_TRUE(recorder.Running());
}

TEST_F(CloseApplicationsTest, AfterTheInstallationsPassOnlyUninstallerEntriesStay) {
  // The last number is the phase mask: 1 is dropped, while 3 (1 + 2) and 2 contain the
  // uninstaller's bit 2 and stay in their order.
  Vector<AutoCloseEntry> entries = List({Entry("A", "", 0, 1), Entry("B", "", 2, 3), Entry("C", "", 3, 2)});
  FinishInstallationClosing(entries, nullptr);
  ASSERT_EQ(entries.Count(), 2);
  EXPECT_TRUE(entries[0].WindowClass.Equal("B"));
  EXPECT_TRUE(entries[1].WindowClass.Equal("C"));
}

}  // namespace
}  // namespace tv
