// The end of an installation: the restart through the shutdown hook (never a
// real one), the run-after program and its failures in the Install.LOG file.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "engine/EngineState.h"
#include "file/ScratchFolder.h"
#include "install/Finishing.h"
#include "install/InstallState.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/WholeFile.h"
#include "lib/system/ShellOpen.h"
#include "lib/system/Shutdown.h"
#include "support/Paths.h"
#include "uninstall/ActionLog.h"

namespace tv {
namespace {

using tvtest::ScratchFolder;

// The cast only changes the type name of the 16-bit characters. Paths are compared in this
// eight-bit form because InstallState keeps its folders in it.
String Eight(const std::wstring& path) { return EightBitPath(reinterpret_cast<const WChar*>(path.c_str())); }

struct ShutdownCall {
  int calls = 0;
  uint32_t flags = 0;
  uint32_t reason = 0;
};
// The hook is a plain function without a context argument, so its record has to be global. SetUp
// resets it before each test.
ShutdownCall g_shutdown;

// Returning true reports the restart as accepted, so EndInstallation runs its restart path while
// Windows keeps running.
bool RecordShutdown(const ShutdownRequest& request, uint32_t reason) {
  ++g_shutdown.calls;
  g_shutdown.flags = request.exitFlags;
  g_shutdown.reason = reason;
  return true;
}

std::wstring g_shellFile;
int RecordShellOpen(const WChar* verb, const WChar* file, const WChar*, const WChar*, int) {
  g_shellFile = reinterpret_cast<const wchar_t*>(file);
  // As with ShellExecute, a result above 32 means success. A launch that names a verb gets 2, a
  // failure; only the default action, a null or empty verb, gets 42.
  return (verb && *verb) ? 2 : 42;
}

class FinishingTest : public ::testing::Test {
 protected:
  // Engine() outlives the single test, so its settings and command line are put back to defaults
  // here; the fixture's own members are new for each test.
  void SetUp() override {
    g_shutdown = ShutdownCall();
    Engine().settings = Settings();
    Engine().commandLine = CommandLineValues();
    state.record.failures.Clear();
    state.installFolder = Eight(folder.Path()).c_str();
    state.uninstallDataFolder = state.installFolder;
    logPath = folder / L"Install.LOG";
    // The five bytes already in the log let a test tell appended text from an overwritten file,
    // and an untouched log from one that was written to.
    WriteWholeFileW(reinterpret_cast<const WChar*>(logPath.c_str()), "log\r\n", 5);
  }
  void TearDown() override {
    state.record.failures.Clear();
    Engine().commandLine = CommandLineValues();
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    SetCurrentDirectoryW(temp);  // let the scratch folder go
  }
  std::string Log() {
    String text;
    ReadWholeFileW(reinterpret_cast<const WChar*>(logPath.c_str()), text);
    return text.c_str();
  }

  // Declared first, the folder is destroyed last, after TearDown has moved the current directory
  // away. Windows does not delete a directory that is some process's current one.
  ScratchFolder folder{L"finishing"};
  InstallState state;
  std::wstring logPath;
};

TEST_F(FinishingTest, AcceptedRestartGoesThroughTheShutdownFunction) {
  ScopedShutdownHook hook(&RecordShutdown);
  // The program does not exist, so an attempt to start it would leave a failure line in the log.
  // The unchanged log at the end is the proof that no attempt was made.
  Engine().commandLine.runAfterProgram = "C:\\missing\\never.exe";
  EndInstallation(Engine(), state, true);
  EXPECT_EQ(g_shutdown.calls, 1);
  EXPECT_EQ(g_shutdown.flags & EWX_REBOOT, static_cast<uint32_t>(EWX_REBOOT));
  EXPECT_EQ(g_shutdown.reason, kInstallationRestartReason);
  EXPECT_EQ(Log(), "log\r\n");  // no run-after program before a restart
}

TEST_F(FinishingTest, RunAfterProgramFailureIsAppendedToTheLogFile) {
  // The hook is installed here too, so an unwanted restart would be counted and not carried out.
  ScopedShutdownHook hook(&RecordShutdown);
  Engine().commandLine.runAfterProgram = "C:\\missing\\never.exe";
  EndInstallation(Engine(), state, false);
  EXPECT_EQ(g_shutdown.calls, 0);
  const std::string log = Log();
  // rfind with position 0 tests for a prefix: the seed text and the failure line must come first,
  // and more text may follow.
  EXPECT_EQ(log.rfind("log\r\nFailed to launch command: C:\\missing\\never.exe\r\n", 0), 0u) << log;
  wchar_t current[MAX_PATH + 1];
  GetCurrentDirectoryW(MAX_PATH + 1, current);
  EXPECT_EQ(Eight(current).c_str(), state.installFolder);
}

TEST_F(FinishingTest, NoRunAfterProgramAfterFailures) {
  // One recorded failure is enough to hold back the run-after program.
  state.record.AddFailureText("Something failed.\r\n\r\n");
  Engine().commandLine.runAfterProgram = "C:\\missing\\never.exe";
  EndInstallation(Engine(), state, false);
  EXPECT_EQ(Log(), "log\r\n");
}

TEST_F(FinishingTest, SummaryChoices) {
  Settings& script = Engine().settings;
  script.LaunchProgram1 = "bin\\tool.exe";
  script.LaunchProgram2 = "C:\\missing\\app.exe /x";
  script.LaunchProgram3 = "..\\Docs\\guide.html";
  // This hook is not scoped, so the last line of the test has to clear it for the tests that
  // follow.
  SetShellExecuteHook(&RecordShellOpen);
  FinishChoices choices;
  choices.launchProgram1 = true;
  choices.launchProgram2 = true;
  EndInstallation(Engine(), state, false, choices);
  // Program 1 made absolute against the installation folder, opened with the default action.
  EXPECT_EQ(Eight(g_shellFile).c_str(), state.installFolder + "\\bin\\tool.exe");
  EXPECT_NE(Log().find("Failed to launch app: C:\\missing\\app.exe /x\r\n"), std::string::npos) << Log();
  // Without this, the path left by the first run could hide that the second one opened nothing.
  g_shellFile.clear();
  choices = FinishChoices();
  choices.launchProgram3 = true;
  EndInstallation(Engine(), state, false, choices);
  // Program 3 climbs out of the installation folder.
  const std::string parent = state.installFolder.substr(0, state.installFolder.rfind('\\'));
  EXPECT_EQ(Eight(g_shellFile).c_str(), parent + "\\Docs\\guide.html");
  SetShellExecuteHook(nullptr);
}

TEST_F(FinishingTest, RunAfterProgramStartsInItsOwnFolder) {
  const std::string recorder = tvtest::ToolPath("recorder");
  const std::wstring recorderW(recorder.begin(), recorder.end());
  if (GetFileAttributesW(recorderW.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no recorder.exe";
  const std::wstring out = folder / L"recorder.txt";
  // The child process inherits its environment at the start, so the variable must be set before
  // EndInstallation and can be removed once the record is there.
  SetEnvironmentVariableW(L"TV_RECORDER_OUT", out.c_str());
  // The quotes keep a blank in the path from splitting it; "after" is the argument looked for in
  // the record.
  Engine().commandLine.runAfterProgram = "\"" + recorder + "\" after";
  EndInstallation(Engine(), state, false);
  // The recorder writes its record and ends; wait for it to appear.
  String record;
  // ReadWholeFileW returns 0 on success, so the loop ends with the first successful read, or after
  // 200 waits of 50 ms, about ten seconds.
  for (int i = 0; i < 200 && ReadWholeFileW(reinterpret_cast<const WChar*>(out.c_str()), record) != 0; ++i) Sleep(50);
  SetEnvironmentVariableW(L"TV_RECORDER_OUT", nullptr);
  const std::string text = record.c_str();
  const std::string recorderFolder = recorder.substr(0, recorder.find_last_of('\\'));
  EXPECT_NE(text.find(recorderFolder), std::string::npos) << text;
  EXPECT_NE(text.find("after"), std::string::npos) << text;
  EXPECT_EQ(Log(), "log\r\n");
}

}  // namespace
}  // namespace tv
