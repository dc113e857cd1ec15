// Real faults under Wine: the probe program installs the installer's crash
// handler and faults; the dialog is read and answered through uidriver, the
// log is read back from disk and the form post is received by a local server.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "lib/registry/OwnedKey.h"
#include "lib/system/Owned.h"
#include "net/LocalHttpServer_win.h"
#include "support/WineProcess.h"

namespace {

// Binary mode keeps the CRLF pairs that the log checks search for. A file that cannot be opened
// reads as an empty string, the same as an empty log.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test a folder of its own for the probe's log and starts the probe through the dialog
// driver. The folder is passed on the command line, so SetUp must have made it before Run is
// called.
class CrashProbeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A fault the handler passes on reaches Wine's own crash handling, which
    // by default waits on a dialog of its debugger; without the dialog it
    // prints a backtrace and ends the process, as the system would.
    tv::OwnedKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\WineDbg", 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Put(),
                        nullptr) == ERROR_SUCCESS) {
      DWORD off = 0;
      RegSetValueExA(key.Get(), "ShowCrashDialog", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof(off));
    }
  }
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id and the test name keep the folders of parallel runs and of different tests
    // apart.
    folder = std::string(temp) + "crash_probe_" + std::to_string(GetCurrentProcessId()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name();
    CreateDirectoryA(folder.c_str(), nullptr);
    // A log left in a folder of the same name would otherwise satisfy or upset the checks on this
    // run's log.
    DeleteFileA(LogPath().c_str());
  }
  void TearDown() override {
    // The log has to go first, since RemoveDirectory only removes an empty folder.
    DeleteFileA(LogPath().c_str());
    RemoveDirectoryA(folder.c_str());
  }
  std::string LogPath() const { return folder + "\\Install.LOG"; }

  // Puts the probe's arguments in the order mode, folder, url, sender. The press text names the
  // control the driver answers the dialog with, such as "id:2700" for Inform Us; tests without a
  // server pass "-" as the url.
  tvtest::ProgramRun Run(const std::string& mode, const std::string& url, const std::string& press,
                         const std::string& sender = "") {
    tvtest::RunOptions options;
    options.press = press;
    options.timeoutSeconds = 90;
    std::string command = tvtest::Quote(TV_CRASH_PROBE) + " " + mode + " " + tvtest::Quote(folder) + " " + url;
    // An empty sender is left out altogether, so the probe gets one argument fewer rather than an
    // empty one.
    if (!sender.empty()) command += " " + sender;
    return tvtest::RunProgram(command, options);
  }

  std::string folder;
};

TEST_F(CrashProbeTest, NullReadShowsTheReportLogsItAndPostsItOnInformUs) {
  tvtest::LocalHttpServer server;
  const tvtest::ProgramRun run = Run("read", server.Url("/formmail.php"), "id:2700");
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut) << run.driverOutput;
  // Handled: the process ends with the exception's code.
  EXPECT_EQ(run.exitCode, 0xC0000005u);
  ASSERT_EQ(run.dialogs.size(), 1u) << run.driverOutput;
  const tvtest::Dialog& dialog = run.dialogs[0];
  EXPECT_EQ(dialog.caption, "Illegal Operation");
  ASSERT_NE(dialog.Control(2702), nullptr) << run.driverOutput;
  EXPECT_EQ(dialog.Control(2702)->text,
            "We apologize for the inconvenience, but the program has performed an illegal operation and must "
            "close.  Please report this problem to Pelloride by clicking the \"Inform Us\" button below.");
  // An edit control's text cannot be read from another process by its
  // window text; the report it shows is the one in the log and the post.
  ASSERT_NE(dialog.Control(2703), nullptr);
  EXPECT_EQ(dialog.Control(2703)->className, "Edit");
  for (int id : {2700, 2701, 2704, 2705, 2706, 2707, 2708}) EXPECT_NE(dialog.Control(id), nullptr) << id;
  EXPECT_EQ(dialog.Control(2700)->text, "Inform Us");
  EXPECT_EQ(dialog.Control(2704)->text, "Copy Report");
  EXPECT_EQ(dialog.Control(2701)->text, "Exit");

  const std::string log = ReadFile(LogPath());
  EXPECT_NE(log.find("Probe step one\r\n"), std::string::npos) << log;
  // The marker is matched with the line ends around it, so the text cut out after it starts
  // exactly at "Exception: ".
  const size_t crashed = log.find("\r\n\r\nINSTALLER CRASHED!\r\n");
  ASSERT_NE(crashed, std::string::npos) << log;
  const std::string report = log.substr(crashed + std::string("\r\n\r\nINSTALLER CRASHED!\r\n").size());
  // rfind with position 0 can match only at the very start, so a result of 0 means "begins with".
  // The same idiom is used for the post and for the dialog's text below.
  EXPECT_EQ(report.rfind("Exception: Illegal memory access.\r\n\r\nProduct: Probe Setup \r\n"
                         "Exception code: C0000005\r\nAddress: ",
                         0),
            0u)
      << report;
  // Reading through a null pointer gives address 00000000; the "write" mode further down faults at
  // 00000010 instead.
  EXPECT_NE(report.find("\r\nModule: crash_probe.exe\r\nRead/write: read\r\nMemory address: 00000000\r\nThread ID: "),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("\r\nOS: "), std::string::npos);
  EXPECT_NE(report.find("\r\nLocale: 0x"), std::string::npos);
  EXPECT_NE(report.find("\r\n\r\nCPU Registers:\r\nFlags: "), std::string::npos);
  EXPECT_NE(report.find("\r\n\r\nModules:\r\n00400000 "), std::string::npos) << report;
  const size_t stack = report.find("\r\nCall Stack:\r\n");
  ASSERT_NE(stack, std::string::npos);
  // The walk starts at the faulting instruction, inside the probe.
  EXPECT_NE(report.find(" CRASH_PROBE.EXE", stack), std::string::npos) << report.substr(stack);

  const std::vector<std::string> requests = server.WaitForRequests(1);
  ASSERT_EQ(requests.size(), 1u);
  const std::string& post = requests[0];
  EXPECT_EQ(post.rfind("POST /formmail.php HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) +
                           "\r\nUser-Agent: Orvane 14.0\r\nContent-Type: multipart/form-data; boundary=AaB03x\r\n",
                       0),
            0u)
      << post;
  // Each pattern includes the blank line between a part's header and its value, so the value is
  // checked from its first character. The last one runs to the closing boundary: no address was
  // entered, so the headers field holds the extra header alone and nothing follows it.
  const size_t from = post.find("Content-Disposition: form-data; name=\"from\"\r\n\r\nsupport@pelloride.com\r\n");
  const size_t body = post.find("name=\"body\"\r\n\r\nException: Illegal memory access.\r\n");
  const size_t subject = post.find("name=\"subject\"\r\n\r\nException - Installer 31.0.1: crash_probe.exe\r\n");
  const size_t headers = post.find("name=\"headers\"\r\n\r\nX-Pelloride-Internal: 2\r\n\r\n--AaB03x--\r\n");
  EXPECT_NE(from, std::string::npos) << post;
  EXPECT_NE(body, std::string::npos) << post;
  EXPECT_NE(subject, std::string::npos) << post;
  EXPECT_NE(headers, std::string::npos) << post;
  EXPECT_TRUE(from < body && body < subject && subject < headers);
}

TEST_F(CrashProbeTest, DivisionByZeroWithExitPostsNothingAndPassesTheFaultOn) {
  tvtest::LocalHttpServer server;
  const tvtest::ProgramRun run = Run("divide", server.Url("/formmail.php"), "id:2701");
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut) << run.driverOutput;
  // More than one dialog is accepted here because the fault goes on to the system after Exit; only
  // the first has to be the report.
  ASSERT_GE(run.dialogs.size(), 1u) << run.driverOutput;
  EXPECT_EQ(run.dialogs[0].caption, "Illegal Operation");
  const std::string log = ReadFile(LogPath());
  EXPECT_NE(log.find("INSTALLER CRASHED!\r\nException: Integer divide by zero.\r\n"), std::string::npos) << log;
  // The read or write line belongs to memory faults and must be absent for a division.
  EXPECT_EQ(log.find("Read/write: "), std::string::npos);
  // Exit passes the fault on: the process ends by the system's hand, not
  // as handled by the report.
  EXPECT_NE(run.exitCode, 0u);
  // A post that should not come cannot be waited for, so a late one gets half a second to arrive
  // before the server is asked.
  Sleep(500);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(CrashProbeTest, StackOverflowIsReportedFromAFreshStack) {
  const tvtest::ProgramRun run = Run("overflow", "-", "id:2700");
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut) << run.driverOutput;
  ASSERT_EQ(run.dialogs.size(), 1u) << run.driverOutput;
  EXPECT_EQ(run.exitCode, 0xC00000FDu);
  const std::string log = ReadFile(LogPath());
  EXPECT_NE(log.find("INSTALLER CRASHED!\r\nException: Stack overflow.\r\n"), std::string::npos);
  // The report names the thread that overflowed, not the one that wrote it.
  const size_t thread = log.find("Thread ID: ");
  ASSERT_NE(thread, std::string::npos);
  const std::string ids = log.substr(thread, log.find("\r\n", thread) - thread);
  // "Thread ID: " is 11 characters long, so the id runs from index 11 to the next blank: "Thread
  // ID: 0024  Main Thread: 0024" gives "0024". The line is then rebuilt with that id in both
  // places, which holds only if the fault is reported for the main thread.
  const std::string faulting = ids.substr(11, ids.find(' ', 11) - 11);
  EXPECT_EQ(ids, "Thread ID: " + faulting + "  Main Thread: " + faulting) << ids;
}

// Carries the search through the LPARAM of EnumWindows: pid goes in, and found stays null until a
// window matches.
struct FindDialog {
  DWORD pid;
  HWND found;
};

// Matches a visible window of the wanted process with the system's dialog class, "#32770".
// Returning FALSE ends the enumeration, so the first match is kept.
BOOL CALLBACK FindProbeDialog(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<FindDialog*>(parameter);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  wchar_t cls[16] = {};
  GetClassNameW(window, cls, 16);
  if (pid == search->pid && IsWindowVisible(window) && std::wstring(cls) == L"#32770") {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The text of a control of another process: WM_GETTEXT is carried across
// processes, unlike the window text that GetWindowText reads there.
std::wstring ControlText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  DWORD_PTR length = 0;
  // The timeout keeps a hung probe from hanging the test. If the call fails, length stays 0 and
  // the result comes out empty.
  SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
  // WM_GETTEXTLENGTH leaves out the terminating NUL while WM_GETTEXT counts it in the buffer size.
  // A text of 5 characters needs 6 here, and the resize to the 5 copied drops the NUL again.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(control, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                      &got);
  text.resize(got);
  return text;
}

// Gives an empty string when the clipboard cannot be opened or holds no Unicode text. The text is
// copied before the unlock, as the pointer is valid only while locked; the handle stays the
// clipboard's and is not freed.
std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

TEST_F(CrashProbeTest, CopyReportPutsTheShownReportOnTheClipboardAndNoSenderDisablesInformUs) {
  // Emptied first, so that text from an earlier run cannot pass for the copied report.
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // Started directly and not through Run, because the dialog must stay open while the test reads
  // and operates it. The two dashes stand in the places of the url and the sender.
  std::string command = tvtest::Quote(TV_CRASH_PROBE) + " write " + tvtest::Quote(folder) + " - -";
  ASSERT_TRUE(CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process));
  // Owning both handles at once closes them on every way out, including a failed ASSERT.
  const tv::OwnedProcess handle(process.hProcess), thread(process.hThread);
  FindDialog search{process.dwProcessId, nullptr};
  // Looks every 100 ms, up to 600 times, so the dialog has about a minute to appear.
  for (int i = 0; i < 600 && !search.found; ++i) {
    Sleep(100);
    EnumWindows(&FindProbeDialog, reinterpret_cast<LPARAM>(&search));
  }
  ASSERT_NE(search.found, nullptr);
  HWND dialog = search.found;
  const std::wstring shown = ControlText(dialog, 2703);
  EXPECT_EQ(shown.rfind(L"Exception: Illegal memory access.\r\n\r\nProduct: Probe Setup \r\n", 0), 0u);
  EXPECT_NE(shown.find(L"Read/write: write\r\nMemory address: 00000010\r\n"), std::wstring::npos);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 2700)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 2704)));

  DWORD_PTR ignored = 0;
  // Sent and not posted: the call returns after the dialog has handled the click, so the clipboard
  // can be read straight away.
  SendMessageTimeoutW(dialog, WM_COMMAND, MAKEWPARAM(2704, BN_CLICKED), 0, SMTO_ABORTIFHUNG, 5000, &ignored);
  EXPECT_EQ(ClipboardText(), shown);
  // Copying leaves the dialog open; Exit closes it.
  EXPECT_TRUE(IsWindow(dialog));
  // Posted, since nothing needs to be read from the dialog after this; the wait on the process
  // shows that Exit took effect.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(2701, BN_CLICKED), 0);
  EXPECT_EQ(WaitForSingleObject(handle.Get(), 60000), WAIT_OBJECT_0);
}

TEST_F(CrashProbeTest, AnEscapedCppExceptionIsNotReported) {
  tvtest::RunOptions options;
  // Should a dialog appear after all, the driver has a button to press, and the check for no
  // dialogs then reports it.
  options.press = "id:2701";
  options.timeoutSeconds = 60;
  const tvtest::ProgramRun run =
      tvtest::RunProgram(tvtest::Quote(TV_CRASH_PROBE) + " throw " + tvtest::Quote(folder) + " -", options);
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut);
  EXPECT_TRUE(run.dialogs.empty()) << run.driverOutput;
  // Holds both for a log that was never created and for one left empty.
  EXPECT_EQ(ReadFile(LogPath()), "");
}

}  // namespace

namespace {

// Needs no folder or log, so it runs without the fixture and passes the address and the version
// straight to the probe.
TEST(CompletionNotificationProbeTest, RequestIsMadeWithTheEncodedVersionBeforeTheExit) {
  tvtest::LocalHttpServer server;
  tvtest::RunOptions options;
  options.press = "";
  options.maxDialogs = 0;
  options.timeoutSeconds = 60;
  // The probe replaces %Version% with its last argument, percent-encoded: "2.0 beta&1" becomes
  // "2.0%20beta%261". Left as it is, the ampersand would start another query parameter and the
  // blank would end the request's target.
  const std::string address = server.Url("/done?product=probe&v=%Version%");
  const tvtest::ProgramRun run =
      tvtest::RunProgram(tvtest::Quote(TV_CRASH_PROBE) + " notify " + tvtest::Quote(address) + " \"2.0 beta&1\"",
                         options);
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_TRUE(run.dialogs.empty()) << run.driverOutput;
  // The exit waited for the request: it is there as soon as the program ended.
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("GET /done?product=probe&v=2.0%20beta%261 HTTP/1.1\r\n", 0), 0u) << requests[0];
}

}  // namespace
