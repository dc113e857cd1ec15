// Error texts, file-system redirection, shutdown requests and shell open on
// the real system of the test prefix.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/file/Handles.h"
#include "lib/system/ErrorText.h"
#include "lib/system/FsRedirection.h"
#include "lib/system/Process.h"
#include "lib/system/ShellOpen.h"
#include "lib/system/Shutdown.h"
#include "lib/system/SystemNames.h"
#include "system/Support.h"

namespace tv {
namespace {

// Asks the system directly, as the reference for the library's texts, so the tests do not depend
// on the language of the system. The line break that system messages usually end with is cut off,
// because the library trims its texts as well.
std::wstring FormatMessageText(DWORD code) {
  wchar_t buffer[1024];
  // Inserts are ignored because some messages contain placeholders for which no arguments are
  // given here. On failure the length is 0 and the result is an empty text.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                           MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 1024, nullptr);
  std::wstring text(buffer, n);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) text.pop_back();
  return text;
}

TEST(ErrorText, FixedAndSystemTexts) {
  EXPECT_STREQ(SystemErrorText(0).c_str(), "");
  EXPECT_STREQ(SystemErrorText(1124).c_str(), "Unknown");
  EXPECT_STREQ(SystemErrorText(86).c_str(), "Incorrect password.");
  // 0x80070056 is first reduced to 86, which then finds the fixed text.
  EXPECT_STREQ(SystemErrorText(0x80070056).c_str(), "Incorrect password.");
  EXPECT_TRUE(SystemErrorTextW(86).EqualW(L"Incorrect password."));

  String notFound = SystemErrorTextW(ERROR_FILE_NOT_FOUND);
  ASSERT_GT(notFound.Chars(), 0);
  EXPECT_EQ(std::wstring(notFound.w_str()), FormatMessageText(ERROR_FILE_NOT_FOUND));
  EXPECT_NE(notFound.LastCharW(), L'\n');                              // trimmed
  EXPECT_TRUE(SystemErrorTextW(0x80070002).EqualW(notFound.w_str()));  // COM result of the Win32 facility
  // The 8-bit form has to be the wide text converted to the ANSI code page.
  EXPECT_EQ(SystemErrorText(ERROR_FILE_NOT_FOUND), FromUtf16(notFound, kCodePageAnsi));

  // Set directly before the call, as other system calls in between could replace the value.
  SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_TRUE(LastErrorTextW().EqualW(SystemErrorTextW(ERROR_ACCESS_DENIED).w_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));  // the text does not change it
  EXPECT_EQ(SystemErrorText(0x2FFFFFFF).Length(), 0);                  // no text for it
}

// The machine type in the header of a program file.
WORD MachineOf(const std::wstring& path) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  // 0 is neither of the machine types the tests compare with, so a file that cannot be opened
  // fails them.
  if (!file) return 0;
  IMAGE_DOS_HEADER dos{};
  // The 32-bit header type serves for 64-bit files too: the signature and the file header, which
  // holds the machine type, have the same layout in both, and only what follows them differs.
  IMAGE_NT_HEADERS32 nt{};
  DWORD n = 0;
  ReadFile(file.Get(), &dos, sizeof(dos), &n, nullptr);
  // The DOS header at the start of the file stores the offset of the NT headers in e_lfanew.
  SetFilePointer(file.Get(), dos.e_lfanew, nullptr, FILE_BEGIN);
  ReadFile(file.Get(), &nt, sizeof(nt), &n, nullptr);
  return nt.FileHeader.Machine;
}

// The same path is read with redirection on and off, and the machine type found in the file tells
// which folder the system really opened. The system keeps this setting per thread, so the
// switching and the reading have to happen on the same one.
TEST(FsRedirection, SwitchesOffAndBackOn) {
  BOOL wow64 = FALSE;
  IsWow64Process(GetCurrentProcess(), &wow64);
  if (!wow64) GTEST_SKIP() << "no redirection for a program that is not under WOW64";
  const std::wstring kernel32 = std::wstring(SystemFolder().w_str()) + L"\\kernel32.dll";
  EXPECT_EQ(MachineOf(kernel32), IMAGE_FILE_MACHINE_I386);  // SysWOW64 behind the name
  {
    // The inner block sets the lifetime of the object: redirection is off while it exists and must
    // be back once the block is left.
    FsRedirectionOff off;
    ASSERT_TRUE(off.Off());
    EXPECT_EQ(MachineOf(kernel32), IMAGE_FILE_MACHINE_AMD64);  // the real System32
  }
  EXPECT_EQ(MachineOf(kernel32), IMAGE_FILE_MACHINE_I386);

  // This form has no scope to undo it. The token it returns must be given to RevertFsRedirection,
  // or the rest of the thread would keep seeing the real System32.
  void* token = RequireFsRedirectionOff();
  EXPECT_EQ(MachineOf(kernel32), IMAGE_FILE_MACHINE_AMD64);
  EXPECT_TRUE(RevertFsRedirection(token));
  EXPECT_EQ(MachineOf(kernel32), IMAGE_FILE_MACHINE_I386);
}

// What the shutdown would have asked for.
struct ShutdownCall {
  ShutdownRequest request;
  uint32_t reason;
  // Taken during the call, because the privilege is switched off again by the time Shutdown
  // returns.
  bool privilegeOn;
};
// The hook is a plain function without a context, so the recorded calls and the answer it gives
// are shared through globals that a test must reset first.
std::vector<ShutdownCall> gShutdownCalls;
bool gShutdownAnswer = true;

// Takes the place of the real shutdown, so the test machine keeps running. Its return value plays
// the part of the system's answer.
bool RecordShutdown(const ShutdownRequest& request, uint32_t reason) {
  gShutdownCalls.push_back({request, reason, IsPrivilegeEnabled(names::kShutdownPrivilege)});
  return gShutdownAnswer;
}

TEST(Shutdown, PassesTheFlagsWithThePrivilegeOn) {
  ScopedShutdownHook hook(RecordShutdown);
  gShutdownCalls.clear();
  gShutdownAnswer = true;
  struct Case {
    int kind;
    uint32_t options;
    bool power;
    uint32_t flags;
  } cases[] = {
      {kShutdownPowerDown, 0, false, EWX_SHUTDOWN | EWX_FORCEIFHUNG},
      {kShutdownPowerOff, kShutdownForce, false, EWX_POWEROFF | EWX_FORCE},
      {kShutdownRestart, 0, false, EWX_REBOOT | EWX_FORCEIFHUNG},
      {kShutdownLogOff, kShutdownForce, false, EWX_LOGOFF | EWX_FORCE},
      {kShutdownRestartApps, 0, false, 0x40 /* EWX_RESTARTAPPS */ | EWX_FORCEIFHUNG},
      {kShutdownSuspend, kShutdownForce | kShutdownDisableWake, true, 0},
      {kShutdownHibernate, 0, true, 0},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Shutdown(c.kind, c.options, 0x80020003)) << c.kind;
    // Exactly one request may reach the hook per case. The list is cleared at the end of the loop
    // body, so index 0 always belongs to the current case.
    ASSERT_EQ(gShutdownCalls.size(), 1u) << c.kind;
    const ShutdownCall& call = gShutdownCalls[0];
    EXPECT_EQ(call.request.power, c.power) << c.kind;
    EXPECT_EQ(call.request.exitFlags, c.flags) << c.kind;
    // The reason code is passed through unchanged and for the power kinds too, although those have
    // no exit flags.
    EXPECT_EQ(call.reason, 0x80020003u);
    EXPECT_TRUE(call.privilegeOn) << c.kind;
    EXPECT_FALSE(IsPrivilegeEnabled(names::kShutdownPrivilege)) << c.kind;  // off again afterwards
    gShutdownCalls.clear();
  }
  ASSERT_TRUE(Shutdown(kShutdownSuspend, kShutdownForce | kShutdownDisableWake, 0));
  EXPECT_TRUE(gShutdownCalls[0].request.force && gShutdownCalls[0].request.disableWake);
  EXPECT_FALSE(gShutdownCalls[0].request.hibernate);
  gShutdownCalls.clear();

  // An unknown kind is turned down before the system is asked, so the hook sees no call and the
  // caller finds the cause in the last error.
  EXPECT_FALSE(Shutdown(7, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(gShutdownCalls.empty());

  gShutdownAnswer = false;
  EXPECT_FALSE(Shutdown(kShutdownRestart, 0, 0));  // the system's refusal is the result
}

// The shell's side of ShellOpen, recorded.
struct ShellCall {
  // Copies of the texts, since the pointers given to the hook need not outlive the call.
  std::wstring verb, file, parameters, folder;
  int show;
};
std::vector<ShellCall> gShellCalls;
// Answers for the coming calls, used up from the front. When none are left the hook answers 42,
// which counts as success because the shell reports failures with values up to 32.
std::vector<int> gShellAnswers;

int RecordShell(const WChar* verb, const WChar* file, const WChar* parameters, const WChar* folder, int show) {
  gShellCalls.push_back({verb ? verb : L"<none>", file, parameters ? parameters : L"", folder ? folder : L"", show});
  int answer = gShellAnswers.empty() ? 42 : gShellAnswers.front();
  if (!gShellAnswers.empty()) gShellAnswers.erase(gShellAnswers.begin());
  return answer;
}

class ShellOpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gShellCalls.clear();
    gShellAnswers.clear();
  }
  // Without this the recorder would stay in place for later tests, and OpensARealProgram needs the
  // real shell.
  void TearDown() override { SetShellExecuteHook(nullptr); }
};

TEST_F(ShellOpenTest, RefusedOpenIsAskedAgainWithRunas) {
  SetShellExecuteHook(RecordShell);
  // The first answer refuses and the second accepts, so the whole call succeeds through the retry.
  // The retry must carry the same parameters as the first attempt.
  gShellAnswers = {kShellAccessDenied, 42};
  EXPECT_TRUE(ShellOpenW(String::Wide(L"C:\\setup.exe"), String::Wide(L"/q"), String(), String::Wide(L"open"), 1));
  ASSERT_EQ(gShellCalls.size(), 2u);
  EXPECT_EQ(gShellCalls[0].verb, L"open");
  EXPECT_EQ(gShellCalls[1].verb, L"runas");
  EXPECT_EQ(gShellCalls[1].parameters, L"/q");

  gShellCalls.clear();
  // Two refusals in a row end in failure after exactly two calls, which shows that the retry
  // happens once and does not loop.
  gShellAnswers = {kShellAccessDenied, kShellAccessDenied};
  EXPECT_FALSE(ShellOpenW(String::Wide(L"C:\\setup.exe"), String(), String(), String(), 1));  // default verb
  ASSERT_EQ(gShellCalls.size(), 2u);
  EXPECT_EQ(gShellCalls[0].verb, L"<none>");
  EXPECT_EQ(gShellCalls[1].verb, L"runas");

  gShellCalls.clear();
  gShellAnswers = {kShellAccessDenied};
  EXPECT_FALSE(ShellOpenW(String::Wide(L"C:\\doc.txt"), String(), String(), String::Wide(L"print"), 1));
  EXPECT_EQ(gShellCalls.size(), 1u);  // a refused print stays refused

  gShellCalls.clear();
  // An empty file name is refused before the shell is asked, in the wide and in the 8-bit form
  // alike, so the list of calls stays empty.
  EXPECT_FALSE(ShellOpenW(String(), String(), String(), String(), 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  EXPECT_FALSE(ShellOpen(String(), String(), String(), String(), 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
  EXPECT_TRUE(gShellCalls.empty());

  // The 8-bit form takes the UTF-8 marker on file and folder.
  gShellAnswers = {42};
  // The parameters are plain here, while file and folder each carry their own bar. The recorded
  // texts must hold the decoded characters without it.
  EXPECT_TRUE(ShellOpen(String("|C:\\\xC3\xA9t\xC3\xA9.exe"), String("/a"), String("|C:\\d\xC3\xA9"), String(), 1));
  ASSERT_EQ(gShellCalls.size(), 1u);
  EXPECT_EQ(gShellCalls[0].file, L"C:\\\u00E9t\u00E9.exe");
  EXPECT_EQ(gShellCalls[0].folder, L"C:\\d\u00E9");
}

TEST_F(ShellOpenTest, OpensARealProgram) {
  std::string folder = tvtest::TestFolder("shellopen");
  std::string log = folder + "\\recorder.log";
  DeleteFileA(log.c_str());
  SetEnvironmentVariableA("TV_RECORDER_OUT", log.c_str());
  EXPECT_TRUE(ShellOpenW(tvtest::Wide(tvtest::ToolPath("recorder")), String::Wide(L"--from-shell"),
                         tvtest::Wide(folder), String(), SW_HIDE));
  // ShellOpenW reports only that the start was accepted, so the recorder may still be at work. The
  // variable with the log path stays set until the record is complete.
  std::string record = tvtest::WaitForRecord(log);
  SetEnvironmentVariableA("TV_RECORDER_OUT", nullptr);
  EXPECT_NE(record.find("--from-shell"), std::string::npos) << record;
  EXPECT_NE(record.find("cwd: " + folder), std::string::npos) << record;
  // The log goes before its folder, as only an empty folder can be removed.
  DeleteFileA(log.c_str());
  RemoveDirectoryA(folder.c_str());

  // A file that is not there.
  EXPECT_FALSE(ShellOpenW(tvtest::Wide(folder + "\\none.exe"), String(), String(), String(), SW_HIDE));
}

}  // namespace
}  // namespace tv
