// The script's texts that the engine parses while it installs are read at build
// time by the same parsers: what it would refuse stops the build with the file,
// line and key; what it takes but most likely is a mistake is a warning.
#include <gtest/gtest.h>

#include "Project.h"
#include "ScriptCheck.h"
#include "builder_support.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

class ScriptCheckFixture : public ::testing::Test {
 protected:
  ScriptCheckFixture() : scratch_(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  bool Load(const std::string& body, Project& project, std::string& error, bool checkTexts = true) {
    const fs::path file = scratch_.Path() / "p.toml";
    tvtest::WriteText(file, "[product]\nname = \"Checked\"\nversion = \"1.0\"\n" + body);
    return LoadProject(file, project, error, checkTexts);
  }

  // Gives the "path:line: " that opens a message, with the same path that Load writes to.
  std::string Where(int line) const {
    return (scratch_.Path() / "p.toml").string() + ":" + std::to_string(line) + ": ";
  }

  tvtest::ScratchFolder scratch_;
};

TEST_F(ScriptCheckFixture, TextsTheEngineWouldRefuseStopTheBuildWithLineAndKey) {
  struct Case {
    const char* body;  // from line 4 on
    int line;
    const char* expected;
  };
  const Case cases[] = {
      // Three fields: the engine installs the files, then stops with code 90.
      {"[install]\nfirewall = \"8080;Web;1\\r\\n\"\n", 5,
       "install.firewall: entry 1 \"8080;Web;1\" does not have four fields"},
      // An empty line between two good ones is an entry of one field.
      {"[install]\nfirewall = \"1;A;1;0\\r\\n\\r\\n2;B;1;0\\r\\n\"\n", 5, "install.firewall: entry 2 \"\" does not"},
      {"[install]\nregistry_entries = \"\\\\HKCU\\\\Software\\\\X,Five,1,x,0\\r\\n\"\n", 5,
       "install.registry_entries: line 1 \"\\HKCU\\Software\\X,Five,1,x,0\" has 5 fields"},
      {"[install]\nregistry_entries = \"\\\\HKLM\\\\Software\\\\X\\r\\n\\\\HKXX\\\\Nowhere,N,1,x,0,0\\r\\n\"\n", 5,
       "install.registry_entries: line 2 \"\\HKXX\\Nowhere,N,1,x,0,0\": the key \"\\HKXX\\Nowhere\" has no registry root"},
      {"\n[[conditional_deletions]]\nfile = \"logs\\\\*.log\"\nkind = 2\nargument = \"last week\"\n", 8,
       "conditional_deletions[0].argument: \"last week\" is not a date the engine reads"},
      {"[[registration_values]]\nname = \"Nowhere\\\\Value\"\nvalue = \"1\"\n", 5,
       "registration_values[0].name: \"Nowhere\\Value\": a name with a backslash is a key path with a root"},
  };
  for (const Case& c : cases) {
    Project p;
    std::string error;
    EXPECT_FALSE(Load(c.body, p, error)) << c.body;
    // The error is cut to the length of path, line and expected text, so line and key must be
    // exact while what follows may vary.
    EXPECT_EQ(error.substr(0, Where(c.line).size() + std::strlen(c.expected)), Where(c.line) + c.expected) << error;
    // Unchecked, the same project builds and says what it let through.
    Project unchecked;
    // With checkTexts false the same fault no longer stops the load but becomes a warning.
    ASSERT_TRUE(Load(c.body, unchecked, error, false)) << error;
    ASSERT_FALSE(unchecked.warnings.empty()) << c.body;
    // The fault let through is looked for in the last warning, so a warning added after it would
    // break this test.
    EXPECT_NE(unchecked.warnings.back().find("(not checked)"), std::string::npos);
  }
}

TEST_F(ScriptCheckFixture, TextsTheEngineTakesLoadWithTheirWarnings) {
  // Both cases list app.exe as a source file, so it has to be there before they load.
  tvtest::WriteText(scratch_.Path() / "app.exe", "x");
  struct Case {
    const char* body;                   // from line 4 on
    std::vector<std::string> warnings;  // in any order
  };
  const Case cases[] = {
      // Good texts: no warning.
      {R"([install]
firewall = "18080;Port;3;0\r\n%InstallDir%\\app.exe;App;0;1"
registry_entries = '''
\HKLM\Software\X
\HKLM\Software\X,Name,1,%InstallDir%\app.exe,0,1
"HKEY_CURRENT_USER\Software\Y, with comma",Number,4,-1,0,1
\HKAU\Software\Z,Q,11,12345,1,0
'''
folder = "%ProgramFiles%\\Checked"
[[conditional_deletions]]
file = "%InstallDir%\\logs\\*.log"
kind = 2
argument = "3/10/2024"
[[registration_values]]
name = "\\HKCU\\Software\\Checked\\Where"
value = "%InstallDir%"
[[files]]
source = "app.exe"
destination = "%SystemRoot%\\Checked\\"
)",
       {}},
      // Mistakes the engine would take.
      {R"([install]
registry_entries = "\\HKLM\\Software\\X,Name,7,a,0,yes\r\n"
folder = "%InstalDir%\\x"
[[files]]
source = "app.exe"
arguments = "--home %HomeFolder% --also %HomeFolder%"
[[associations]]
extension = "tvx"
mode = 5
command = "%InstallDir%\\app.exe \"%1\""
[[close_applications]]
application = "Nothing"
)",
       {
           Where(5) + "install.registry_entries: line 1 \"\\HKLM\\Software\\X,Name,7,a,0,yes\": the engine writes no "
                      "data for the value type 7",
           Where(5) + "install.registry_entries: line 1 \"\\HKLM\\Software\\X,Name,7,a,0,yes\": the fifth and sixth "
                      "fields are 0 or 1; \"yes\" reads as 0",
           Where(12) + "associations[0].mode: mode 5 is read as mode 0",
           Where(14) + "close_applications[0]: an entry without a window class or title matches no window",
           Where(6) + "install.folder: %InstalDir% is not a path variable",
           Where(9) + "files[0].arguments: %HomeFolder% is not a path variable",
       }},
  };
  for (const Case& c : cases) {
    Project p;
    std::string error;
    ASSERT_TRUE(Load(c.body, p, error)) << error;
    // The equal count together with the search below means that an unexpected warning fails the
    // test even when every wanted one is there.
    ASSERT_EQ(p.warnings.size(), c.warnings.size()) << c.body << ::testing::PrintToString(p.warnings);
    for (const std::string& want : c.warnings) {
      bool found = false;
      for (const std::string& got : p.warnings) found = found || got.substr(0, want.size()) == want;
      EXPECT_TRUE(found) << want << "\nin:\n" << ::testing::PrintToString(p.warnings);
    }
  }
}

TEST_F(ScriptCheckFixture, DatesNoCalendarHoldsAreWarnings) {
  tvtest::WriteText(scratch_.Path() / "app.exe", "x");
  Project p;
  std::string error;
  ASSERT_TRUE(
      Load("[uninstall]\nuninstaller_date = { year = 2024, month = 2, day = 30 }\n"
           "[[files]]\nsource = \"app.exe\"\ndate = [2024, 13, 1, 0, 0, 0]\n",
           p, error))
      << error;
  // The order is fixed here: the uninstaller's date is reported before the files' dates, as the
  // two indexes below expect.
  ASSERT_EQ(p.warnings.size(), 2u) << ::testing::PrintToString(p.warnings);
  const std::string dateOfFile = Where(8) + "files[0].date: the month of 2024-13-1 0:0:0 is outside 1 to 12";
  // The hour was left out in the project and reads as -1, so the message shows "-1:0:0"; only the
  // day is reported, since February 2024 ends with the 29th.
  const std::string dateOfUninstaller = Where(5) + "uninstall.uninstaller_date: the day of 2024-2-30 -1:0:0 is not in";
  EXPECT_EQ(p.warnings[0].substr(0, dateOfUninstaller.size()), dateOfUninstaller);
  EXPECT_EQ(p.warnings[1].substr(0, dateOfFile.size()), dateOfFile);
  struct Case {
    int32_t y, mo, d, h, mi, s;
    bool ok;
  };
  // An hour of -1 is accepted, while 24 is not. 29 February passes in 2024 and fails in 2023, and
  // the year 1600 is refused although its month and day are ordinary.
  for (const Case c :
       {Case{2024, 2, 29, 23, 59, 59, true}, Case{2023, 2, 29, 0, 0, 0, false}, Case{2024, 1, 1, -1, 0, 0, true},
        Case{1600, 1, 1, 0, 0, 0, false}, Case{2024, 1, 1, 24, 0, 0, false}, Case{2024, 1, 1, 0, 60, 0, false}}) {
    // An empty result means that the date has no problem.
    EXPECT_EQ(DateProblem(c.y, c.mo, c.d, c.h, c.mi, c.s).empty(), c.ok)
        << c.y << "-" << c.mo << "-" << c.d << " " << c.h;
  }
}

TEST(UnknownVariables, OnlyNamesThatNeitherTheEngineNorWindowsKnow) {
  struct Case {
    const char* text;
    std::vector<std::string> unknown;
  };
  // Case does not matter, and names come back once each in the order they first appear. A lone
  // percent sign starts no name: in "50% of %Nope%" the text between the first two signs is passed
  // over, and the second sign still opens %Nope%.
  const Case cases[] = {
      {"%InstallDir%\\a;%installdir%;%WINDIR%;%ProgramFiles(x86)%", {}},
      {"%Version% %version%", {}},
      {"100% sure, %1 and %% and %", {}},
      {"%Nope%\\%Nope%\\%Other_1%", {"%Nope%", "%Other_1%"}},
      {"50% of %Nope%", {"%Nope%"}},
  };
  for (const Case& c : cases) EXPECT_EQ(UnknownVariables(c.text), c.unknown) << c.text;
}

}  // namespace
}  // namespace tv
