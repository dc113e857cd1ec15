// The end of an installation on real files: Install.LOG blocks, the question
// and the notice through the engine's hooks, and opening the log.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/file/FileError.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/WholeFile.h"
#include "lib/system/ShellOpen.h"
#include "payload/LanguageTextNumbers.h"
#include "uninstall/ActionLog.h"
#include "uninstall/InstallLogFinish.h"

namespace tv {
namespace {

// Runs FinishInstallation and ViewInstallLog against a real temporary folder and checks the bytes
// of Install.LOG, the dialogs asked for and the files handed to the shell. The hooks and the fake
// shell call are free functions, so they write what they saw to globals, which the fixture clears
// before each test. A test prepares the facts and the record, calls the finish and then reads the
// globals and the file back. The record's log has to be open before lines are logged, and opened
// again for a further run in the same test.
std::string Str(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.Length())); }
std::string Utf8(const String& wide) { return Str(FromUtf16(wide, kCodePageUtf8)); }

// What the hooks saw; the answer of the yes/no question.
struct HookLog {
  // Kept in call order as kind, caption and text joined by colons, so one comparison checks which
  // hooks ran, how often and with what.
  std::vector<std::string> calls;
  bool answer = false;
};
HookLog gHooks;

String HookText(int number) {
  switch (number) {
    case langtext::kViewLogQuestion:
      return String::Wide(TV_W("Installation failed. View the log?\r\n%s"));
    case langtext::kViewLogTitle:
      return String::Wide(TV_W("Failed"));
    case langtext::kCompleted:
      return String::Wide(TV_W("Hello is installed."));
    case langtext::kCompletedCaption:
      return String::Wide(TV_W("Installation complete"));
  }
  return String();
}
bool HookAsk(const String& text, const String& caption) {
  gHooks.calls.push_back("ask:" + Utf8(caption) + ":" + Utf8(text));
  return gHooks.answer;
}
void HookInformation(const String& text, const String& caption) {
  gHooks.calls.push_back("info:" + Utf8(caption) + ":" + Utf8(text));
}
void HookSummary(void*) { gHooks.calls.push_back("summary"); }

struct ShellCall {
  std::string verb;
  std::string file;
  std::string folder;
  int show = 0;
};
std::vector<ShellCall> gShellCalls;
// Handed out from the front, one for each shell call.
std::vector<int> gShellAnswers;

// Records the call and opens nothing. A null verb is kept as "(none)", which tells a plain open
// from "runas", and a null folder as an empty string. The default 42 counts as success, since
// ShellExecute reports its errors with values up to 32.
int FakeShellExecute(const WChar* verb, const WChar* file, const WChar* parameters, const WChar* folder, int show) {
  gShellCalls.push_back({verb ? Utf8(String::Wide(verb)) : "(none)", Utf8(String::Wide(file)),
                         folder ? Utf8(String::Wide(folder)) : "", show});
  if (gShellAnswers.empty()) return 42;
  const int answer = gShellAnswers.front();
  gShellAnswers.erase(gShellAnswers.begin());
  return answer;
}

class FinishOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    WChar temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folderW_ = String::Wide(temp);
    // GetTempPathW ends its result with a backslash, so the name is appended directly. Process id
    // and tick count help to keep separate runs out of each other's folder.
    folderW_.AppendFormatW(TV_W("tv-log-%lu-%lu"), GetCurrentProcessId(), GetTickCount());
    ASSERT_TRUE(CreateDirectoryW(folderW_.w_str(), nullptr));

    settings_.ProductName = "Hello";
    settings_.DisplayVersion = "2.1";
    settings_.ScriptOptions = ScriptOptionMask(ScriptOption::kLogging) |
                              ScriptOptionMask(ScriptOption::kUninstallSupport);
    facts = FinishFacts();
    // A pointer, not a copy: when the finish changes the options, it changes settings_ itself, and
    // a test below checks exactly that.
    facts.settings = &settings_;
    facts.uninstallDataFolder = EightBitPathOf(folderW_);
    facts.installFolder = "C:\\Program Files\\Hello";
    hooks = FinishHooks{HookText, HookAsk, HookInformation, nullptr};
    gHooks = HookLog();
    gShellCalls.clear();
    gShellAnswers.clear();
    SetShellExecuteHook(FakeShellExecute);
    record.log.Open();
  }
  void TearDown() override {
    SetShellExecuteHook(nullptr);
    // The file goes first because RemoveDirectoryW removes only an empty folder.
    DeleteFileW(LogPathW().w_str());
    RemoveDirectoryW(folderW_.w_str());
  }

  String LogPath() const { return InstallLogPath(facts.uninstallDataFolder); }
  String LogPathW() const {
    String p = folderW_;
    p.AppendW(TV_W("\\Install.LOG"));
    return p;
  }
  std::string LogFile() const {
    String bytes;
    if (ReadWholeFileW(LogPathW().w_str(), bytes) != kFileOk) return "(missing)";
    return Str(bytes);
  }

  Settings settings_;
  String folderW_;
  FinishFacts facts;
  FinishHooks hooks;
  // The run's record, as the installation sequence owns it.
  ActionLog record;
};

TEST_F(FinishOnDisk, SuccessfulRunWritesItsBlockAndShowsTheNotice) {
  record.LogText("Creating restore point...", "OK\r\n");
  FinishInstallation(facts, hooks, record, false, true);

  const std::string log = LogFile();
  // Position 0 means that the file starts with this text. The date changes from run to run, so the
  // check stops before it and goes on with the lines after it.
  EXPECT_EQ(log.find("Installation log for: Hello\r\nInstall date: "), 0u) << log;
  const std::string rest =
      "\r\nInstall type: New\r\nInstall location: C:\\Program Files\\Hello\r\nInstaller version: 31.0.1\r\n"
      "Product version: 2.1\r\nOperating system: Windows";
  EXPECT_NE(log.find(rest), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("\r\n\r\nCreating restore point...OK\r\n\r\nInstallation complete\r\n")) << log;
  EXPECT_EQ(log.find("Overwriting version"), std::string::npos);
  EXPECT_EQ(log.find("*****"), std::string::npos);
  EXPECT_EQ(gHooks.calls, (std::vector<std::string>{"info:Installation complete:Hello is installed."}));
  // The finish closes the log, so a later run has to open it again.
  EXPECT_FALSE(record.log.IsOpen());
  EXPECT_TRUE(gShellCalls.empty());
}

TEST_F(FinishOnDisk, SecondRunAppendsAfterTheSeparator) {
  facts.automaticMode = true;
  FinishInstallation(facts, hooks, record, false, true);
  const std::string first = LogFile();

  record.log.Open();
  facts.previousVersion = "2.1";
  record.LogText("second run\r\n");
  // The fourth argument makes this block say Reinstall; the previous version set above adds the
  // overwriting line.
  FinishInstallation(facts, hooks, record, true, true);
  const std::string both = LogFile();
  ASSERT_EQ(both.substr(0, first.size()), first);
  const std::string added = both.substr(first.size());
  EXPECT_EQ(added.find("\r\n\r\n" + std::string(46, '*') + "\r\nInstallation log for: Hello\r\n"), 0u) << added;
  EXPECT_NE(added.find("Install type: Reinstall\r\n"), std::string::npos);
  EXPECT_NE(added.find("Overwriting version: 2.1\r\n"), std::string::npos);
  EXPECT_TRUE(added.ends_with("second run\r\n\r\nInstallation complete\r\n"));
  EXPECT_TRUE(gHooks.calls.empty());  // automatic mode asks and tells nothing
}

TEST_F(FinishOnDisk, WithoutLoggingOnlyAFailedRunWritesTheLog) {
  // Logging and uninstall support are both off here. With the summary hook set, a wrongly chosen
  // summary dialog would appear in the recorded calls.
  settings_.ScriptOptions = ScriptOptionMask(ScriptOption::kReadmeCheckBox);
  hooks.showSummaryDialog = HookSummary;
  FinishInstallation(facts, hooks, record, false, true);
  EXPECT_EQ(LogFile(), "(missing)");
  // Bit 57 is cleared without logging, so the plain notice is shown.
  EXPECT_EQ(gHooks.calls, (std::vector<std::string>{"info:Installation complete:Hello is installed."}));
  // The cleared bit is written back to the settings, not just ignored for this run.
  EXPECT_EQ(settings_.ScriptOptions, 0u);

  gHooks = HookLog();
  record.log.Open();
  record.AddFailure("Not installed: %s\r\n\r\n", "C:\\Program Files\\Hello\\a.dll");
  // The failure alone gets the log written, though logging is still off. With false as the last
  // argument no hook is called.
  FinishInstallation(facts, hooks, record, false, false);  // as the crash handler calls it
  const std::string log = LogFile();
  EXPECT_TRUE(log.ends_with("\r\n*** FAILURE SUMMARY ***\r\nNot installed: C:\\Program Files\\Hello\\a.dll\r\n\r\n"))
      << log;
  EXPECT_EQ(log.find("Install type:"), std::string::npos);  // no uninstall support
  EXPECT_TRUE(gHooks.calls.empty());
}

TEST_F(FinishOnDisk, FailedRunAsksAndOpensTheLogFromTheInstallersFolder) {
  record.AddFailureText("Not installed: x\r\n\r\n");
  gHooks.answer = true;
  FinishInstallation(facts, hooks, record, false, true);
  ASSERT_EQ(gHooks.calls.size(), 1u);
  EXPECT_EQ(gHooks.calls[0], "ask:Failed:Installation failed. View the log?\r\n" + Utf8(LogPathW()));
  ASSERT_EQ(gShellCalls.size(), 1u);
  EXPECT_EQ(gShellCalls[0].verb, "(none)");
  EXPECT_EQ(gShellCalls[0].file, Utf8(LogPathW()));
  // The expected folder is worked out from the running test program: cutting at the last backslash
  // turns C:\t\a.exe into C:\t.
  WChar self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::string selfFolder = Utf8(String::Wide(self));
  selfFolder.resize(selfFolder.rfind('\\'));
  EXPECT_EQ(gShellCalls[0].folder, selfFolder);
  EXPECT_EQ(gShellCalls[0].show, SW_SHOWNORMAL);
  EXPECT_NE(LogFile().find("*** FAILURE SUMMARY ***"), std::string::npos);
}

TEST_F(FinishOnDisk, AnsweringNoOrAMissingFolderShowsNothing) {
  record.AddFailureText("Not installed: x\r\n\r\n");
  gHooks.answer = false;
  FinishInstallation(facts, hooks, record, false, true);
  EXPECT_EQ(gHooks.calls.size(), 1u);
  EXPECT_TRUE(gShellCalls.empty());

  // The log cannot be opened: nothing is written and nothing is offered.
  String missing = folderW_;
  missing.AppendW(TV_W("\\not there"));
  facts.uninstallDataFolder = EightBitPathOf(missing);
  gHooks = HookLog();
  gHooks.answer = true;
  record.log.Open();
  FinishInstallation(facts, hooks, record, false, true);
  // One hook call is made after the reset, yet even with yes as the answer nothing reaches the
  // shell.
  EXPECT_EQ(gHooks.calls.size(), 1u);
  EXPECT_TRUE(gShellCalls.empty());
  EXPECT_FALSE(record.log.IsOpen());
}

TEST_F(FinishOnDisk, RefusedOpenIsAskedAgainElevated) {
  ASSERT_EQ(WriteWholeFileW(LogPathW().w_str(), "log", 3), kFileOk);
  // The first open is refused and the second succeeds, so exactly two calls are expected for the
  // same file: the plain one, then "runas", the shell verb that asks for elevation.
  gShellAnswers = {kShellAccessDenied, 42};
  ViewInstallLog(LogPath());
  ASSERT_EQ(gShellCalls.size(), 2u);
  EXPECT_EQ(gShellCalls[0].verb, "(none)");
  EXPECT_EQ(gShellCalls[1].verb, "runas");
  EXPECT_EQ(gShellCalls[1].file, Utf8(LogPathW()));
}

}  // namespace
}  // namespace tv
