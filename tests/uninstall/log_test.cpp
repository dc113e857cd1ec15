// The installation log, the failure summary, the end-of-run decisions and the
// block that a run appends to Install.LOG.
#include <gtest/gtest.h>

#include <string>

#include "lib/date/DateTime.h"
#include "payload/Settings.h"
#include "uninstall/ActionLog.h"
#include "uninstall/InstallLogFinish.h"

namespace tv {
namespace {

// Checks the record that a run keeps, and the decisions and texts that its finish is made of. The
// record collects log lines only while its log is open, but failures at any time, and a scope
// makes it the current one. PlanFinish turns the outcome, the mode and the script options into
// what to ask, show and write. InstallLogHeader and InstallLogBlock turn facts and collected texts
// into the block to append, and their tests compare line breaks along with the words.
std::string Str(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.Length())); }

// Each test owns the run's record, as the installation sequence does, and
// hands it to what it calls.
class RunRecord : public ::testing::Test {
 protected:
  ActionLog record;
};

TEST_F(RunRecord, NothingIsCollectedBeforeTheLogIsOpened) {
  record.LogText("early ", "line\r\n");
  record.LogFormat("%d\r\n", 1);
  EXPECT_TRUE(record.log.Text().IsEmpty());

  record.log.Open();
  const String name("app.exe");
  // The parts are joined as they stand, with no separator or line end added. A line can therefore
  // be begun here and finished by a later call, once the result of the step is known.
  record.LogText("Registering COM File \"", name, "\"...");
  record.LogText("OK\r\n");
  record.LogFormat("Added firewall exception: TCP port %d\r\n", 8080);
  EXPECT_EQ(Str(record.log.Text()),
            "Registering COM File \"app.exe\"...OK\r\nAdded firewall exception: TCP port 8080\r\n");

  // A reopened log starts empty; a closed one drops what it had.
  record.log.Open();
  EXPECT_TRUE(record.log.Text().IsEmpty());
  record.LogText("x");
  record.log.Close();
  EXPECT_FALSE(record.log.IsOpen());
  EXPECT_TRUE(record.log.Text().IsEmpty());
}

TEST_F(RunRecord, ListedTextsAreNotCutLikeFormattedOnes) {
  record.log.Open();
  // A batch's captured output can be longer than a formatted text may be.
  String big;
  big.SetLength(200000);
  // A repeating alphabet instead of a single letter, so that a piece lost or moved in the middle
  // can show in the comparison.
  for (int32_t i = 0; i < big.Length(); ++i) big[i] = static_cast<char>('a' + i % 26);
  record.LogText("\r\nRunning ", "SETUPBAT.BAT", "...\r\n", big);
  const String& text = record.log.Text();
  // 27 is the length of the text in front of the output: 10 characters for the line break and
  // "Running ", 12 for SETUPBAT.BAT and 5 for the dots and the line break.
  ASSERT_EQ(text.Length(), 27 + big.Length());
  EXPECT_TRUE(text.StartsWith("\r\nRunning SETUPBAT.BAT...\r\n"));
  EXPECT_EQ(text.Substring(27), big);
}

TEST_F(RunRecord, FailureEntriesAreFormattedOrJoined) {
  // The log is not opened in this test. Failures are kept all the same, and having one is what
  // makes Failed() true.
  EXPECT_FALSE(record.Failed());
  record.AddFailure("Not installed: %s\r\n\r\n", "C:\\App\\a.dll");
  const String path("C:\\App\\b.dll");
  record.AddFailureText("Failed to associate file type:  \"", ".abc", "\".\r\n\r\n");
  record.AddFailureText("100% ", path, "\r\n\r\n");  // a list is never taken as a format
  EXPECT_TRUE(record.Failed());
  EXPECT_EQ(Str(record.failures),
            "Not installed: C:\\App\\a.dll\r\n\r\n"
            "Failed to associate file type:  \".abc\".\r\n\r\n"
            "100% C:\\App\\b.dll\r\n\r\n");
}

// Two records never share a line: each run reports to its own.
TEST_F(RunRecord, RecordsAreApart) {
  ActionLog other;
  record.log.Open();
  other.log.Open();
  record.LogText("mine\r\n");
  other.AddFailure("theirs %d\r\n", 2);
  EXPECT_EQ(Str(record.log.Text()), "mine\r\n");
  // Adding a failure leaves the text of the log alone; the two are joined only in the block.
  EXPECT_TRUE(other.log.Text().IsEmpty());
  EXPECT_FALSE(record.Failed());
  EXPECT_EQ(Str(other.failures), "theirs 2\r\n");
}

// The engine exit and the crash handler find the run's record through its
// scope; a nested scope gives the outer record back when it ends.
TEST_F(RunRecord, ScopeRegistersTheRecordForItsLength) {
  EXPECT_EQ(CurrentActionLog(), nullptr);
  {
    const ActionLogScope outer(record);
    EXPECT_EQ(CurrentActionLog(), &record);
    ActionLog inner;
    {
      // Scopes have to end in the reverse order of their start: leaving this block makes the outer
      // record current again, not null.
      const ActionLogScope nested(inner);
      EXPECT_EQ(CurrentActionLog(), &inner);
    }
    EXPECT_EQ(CurrentActionLog(), &record);
  }
  EXPECT_EQ(CurrentActionLog(), nullptr);
}

// ---- End-of-run decisions ----------------------------------------------------

constexpr uint64_t Bit(int n) { return ScriptOptionMask(n); }
constexpr uint64_t kLogging = Bit(ScriptOption::kLogging);
constexpr uint64_t kBit57 = Bit(ScriptOption::kReadmeCheckBox);
constexpr uint64_t kNoNotice = Bit(ScriptOption::kNoCompletionNotice);
constexpr uint64_t kReboot = Bit(ScriptOption::kRebootNeeded);

struct PlanCase {
  const char* name;
  // Filled by position in the table: failed, a flag that the crash row turns off, automatic mode,
  // the script options, and whether there are actions to show.
  FinishConditions conditions;
  bool ask;
  CompletionNotice notice;
  bool write;
  // What the options must be afterwards. They can differ from those passed in: bit 57 alone goes
  // in and 0 comes out.
  uint64_t options;
};

TEST(FinishPlan, FollowsTheFailureTheModeAndTheOptions) {
  using N = CompletionNotice;
  // Failure decides first: the log is written even with no option set, and only the interactive
  // row asks. For a completed run, writing depends on the logging option. Automatic mode and the
  // no-notice option each suppress the notice, even when there are actions. In the other rows with
  // logging on, actions or bit 57 lead to the summary dialog. Bit 57 without logging is dropped
  // and leaves the plain box. The reboot row has actions too, yet gets the box.
  const PlanCase cases[] = {
      {"failed interactive asks", {true, true, false, 0, false}, true, N::kNone, true, 0},
      {"failed automatic writes silently", {true, true, true, 0, false}, false, N::kNone, true, 0},
      {"crash writes silently", {true, false, false, 0, false}, false, N::kNone, true, 0},
      {"ok with actions shows summary", {false, true, false, kLogging, true}, false, N::kSummaryDialog, true, kLogging},
      {"ok with bit 57 shows summary",
       {false, true, false, kLogging | kBit57, false},
       false,
       N::kSummaryDialog,
       true,
       kLogging | kBit57},
      {"bit 57 without logging is cleared", {false, true, false, kBit57, false}, false, N::kMessageBox, false, 0},
      {"ok plain shows box", {false, true, false, kLogging, false}, false, N::kMessageBox, true, kLogging},
      {"no completion notice",
       {false, true, false, kNoNotice | kLogging, true},
       false,
       N::kNone,
       true,
       kNoNotice | kLogging},
      {"reboot needed shows box", {false, true, false, kReboot, true}, false, N::kMessageBox, false, kReboot},
      {"ok automatic shows nothing",
       {false, true, true, kLogging | kBit57, true},
       false,
       N::kNone,
       true,
       kLogging | kBit57},
      {"ok without logging writes nothing", {false, false, false, 0, false}, false, N::kNone, false, 0},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FinishPlan plan = PlanFinish(c.conditions);
    EXPECT_EQ(plan.askToShowLog, c.ask);
    EXPECT_EQ(plan.notice, c.notice);
    EXPECT_EQ(plan.writeLog, c.write);
    EXPECT_EQ(plan.scriptOptions, c.options);
  }
}

// ---- The block of one run ---------------------------------------------------

LogHeaderFacts FullHeader() {
  // Every optional fact is filled in, so the header shows all its lines and a test changes only
  // what it is about.
  LogHeaderFacts h;
  h.productName = "Hello";
  // The header takes the date as finished text, which keeps the expected texts fixed; the pattern
  // has its own test below.
  h.installDate = "17-Dec-2026 4:05:09p";
  h.uninstallSupport = true;
  h.reinstall = false;
  h.installFolder = "C:\\Program Files\\Hello";
  h.productVersion = "2.0";
  h.previousVersion = "1.5";
  h.osName = "Windows 7 Professional Service Pack 1";
  return h;
}

TEST(InstallLogBlock, HeaderLinesAppearByTheirConditions) {
  struct Case {
    const char* name;
    // Works on a fresh copy of the full facts. The lambdas capture nothing, so they convert to
    // plain function pointers.
    void (*change)(LogHeaderFacts&);
    const char* expected;
  };
  // Reinstall changes one word only; the overwriting line is there for a new installation as well.
  // In the last case reinstall is true, but without uninstall support the whole type line is gone,
  // and each empty version takes its line with it. The installer version is not among the facts:
  // the header function supplies it.
  const Case cases[] = {
      {"every line", [](LogHeaderFacts&) {},
       "Installation log for: Hello\r\nInstall date: 17-Dec-2026 4:05:09p\r\nInstall type: New\r\n"
       "Install location: C:\\Program Files\\Hello\r\nInstaller version: 31.0.1\r\nProduct version: 2.0\r\n"
       "Overwriting version: 1.5\r\nOperating system: Windows 7 Professional Service Pack 1\r\n\r\n"},
      {"reinstall", [](LogHeaderFacts& h) { h.reinstall = true; },
       "Installation log for: Hello\r\nInstall date: 17-Dec-2026 4:05:09p\r\nInstall type: Reinstall\r\n"
       "Install location: C:\\Program Files\\Hello\r\nInstaller version: 31.0.1\r\nProduct version: 2.0\r\n"
       "Overwriting version: 1.5\r\nOperating system: Windows 7 Professional Service Pack 1\r\n\r\n"},
      {"no uninstall support, no versions",
       [](LogHeaderFacts& h) {
         h.uninstallSupport = false;
         h.reinstall = true;
         h.productVersion = "";
         h.previousVersion = "";
       },
       "Installation log for: Hello\r\nInstall date: 17-Dec-2026 4:05:09p\r\n"
       "Install location: C:\\Program Files\\Hello\r\nInstaller version: 31.0.1\r\n"
       "Operating system: Windows 7 Professional Service Pack 1\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogHeaderFacts h = FullHeader();
    c.change(h);
    EXPECT_EQ(Str(InstallLogHeader(h)), c.expected);
  }
}

TEST(InstallLogBlock, SeparatorLogAndEnding) {
  const LogHeaderFacts h = FullHeader();
  const String header = InstallLogHeader(h);
  const String log("Creating restore point...OK\r\n");

  // The second argument says whether the separator goes in front, as it must when the file already
  // holds a block. With an empty summary the last argument closes the block.
  const String first = InstallLogBlock(h, false, log, String(), "Installation complete");
  EXPECT_EQ(Str(first), Str(header) + "Creating restore point...OK\r\n\r\nInstallation complete\r\n");

  // With a summary the ending text is left out. The separator adds two line breaks, 46 asterisks
  // and one more line break before the header.
  const String second = InstallLogBlock(h, true, log, "Not installed: a\r\n\r\n", "Installation complete");
  EXPECT_EQ(Str(second), "\r\n\r\n" + std::string(46, '*') + "\r\n" + Str(header) +
                             "Creating restore point...OK\r\n\r\n*** FAILURE SUMMARY ***\r\nNot installed: a\r\n\r\n");
}

TEST(InstallLogBlock, CrashShowsTheReportUnderTheSummary) {
  // The entry begins with two line breaks of its own. The heading ends its line first, so two
  // empty lines stand before INSTALLER CRASHED!
  String summary(kInstallerCrashedEntry);
  summary.Append("Exception code: C0000005\r\n");
  const String block = InstallLogBlock(FullHeader(), false, String(), summary, "unused");
  EXPECT_TRUE(
      block.EndsWith("\r\n*** FAILURE SUMMARY ***\r\n\r\n\r\nINSTALLER CRASHED!\r\nException code: C0000005\r\n"));
  EXPECT_FALSE(block.Contains("unused"));
}

TEST(InstallLogBlock, DateUsesTheLogPattern) {
  // The arguments are month, day, year, hour, minute and second. Hour 16 becomes 4 with p, and
  // hour 0 becomes 12 with a. Day and hour have no leading zero, while minutes and seconds keep
  // theirs.
  EXPECT_EQ(Str(InstallLogDate(DateTime::FromDateAndTime(12, 17, 2026, 16, 5, 9))), "17-Dec-2026 4:05:09p");
  EXPECT_EQ(Str(InstallLogDate(DateTime::FromDateAndTime(1, 2, 2027, 0, 0, 0))), "2-Jan-2027 12:00:00a");
}

TEST(InstallLogPath, LiesInTheUninstallDataFolder) {
  EXPECT_EQ(Str(InstallLogPath("C:\\Program Files\\Hello\\Uninstall")),
            "C:\\Program Files\\Hello\\Uninstall\\Install.LOG");
  // A folder that already ends in a backslash does not get a second one.
  EXPECT_EQ(Str(InstallLogPath("C:\\App\\")), "C:\\App\\Install.LOG");
}

// ---- Texts of the question and the notepad fallback -------------------------

String W(const char* ascii) { return ToUtf16(String(ascii), kCodePageUtf8); }
std::string Narrow(const String& wide) { return Str(FromUtf16(wide, kCodePageUtf8)); }

// Only the first %s is replaced and the rest is copied as it stands, so a second %s stays visible.
// A text without a placeholder does not get the path added, and an empty text stays empty.
TEST(FinishTexts, PathGoesIntoTheFirstPlaceholderOnly) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"View the log?\r\n\r\n%s", "View the log?\r\n\r\nC:\\A\\Install.LOG"},
      {"%s and %s", "C:\\A\\Install.LOG and %s"},
      {"No placeholder %d %n", "No placeholder %d %n"},  // an author's text is never a format
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Narrow(FillPathIntoText(W(c.text), W("C:\\A\\Install.LOG"))), c.expected);
  }
}

// The program is quoted only where its path holds a space. The log's path is quoted in both cases,
// even C:\A\Install.LOG, which has none.
TEST(FinishTexts, NotepadCommandLineQuotesWhatNeedsIt) {
  EXPECT_EQ(Narrow(NotepadCommandLine(W("C:\\windows\\system32\\notepad.exe"), W("C:\\Program Files\\A\\Install.LOG"))),
            "C:\\windows\\system32\\notepad.exe \"C:\\Program Files\\A\\Install.LOG\"");
  EXPECT_EQ(Narrow(NotepadCommandLine(W("D:\\My Windows\\system32\\notepad.exe"), W("C:\\A\\Install.LOG"))),
            "\"D:\\My Windows\\system32\\notepad.exe\" \"C:\\A\\Install.LOG\"");
}

}  // namespace
}  // namespace tv
