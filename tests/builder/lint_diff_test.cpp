// lint: each finding from the smallest project that shows it, and none for a
// clean one; diff: settings, texts and records that differ between two builds.
#include <gtest/gtest.h>

#include "Build.h"
#include "InstallerDiff.h"
#include "InstallerFacts.h"
#include "Lint.h"
#include "builder_support.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// Runs lint and diff on installer facts read from small projects written to a scratch folder, and
// once from a setup built out of such a project. A test wraps its TOML fragment into a whole
// project, writes and loads it as facts, and compares the findings or difference lines with the
// expected ones. The project's files lie on disk beside the project file and are shared by all
// projects of one test, so changing them between two loads is how a test makes two differing
// builds.
class LintFixture : public ::testing::Test {
 protected:
  // The folder is named after the running test, so the tests of this fixture do not write into
  // each other's files.
  LintFixture() : scratch_(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    tvtest::WriteText(scratch_.Path() / "files/app.exe", "app");
    tvtest::WriteText(scratch_.Path() / "files/doc/readme.txt", "readme");
  }

  // A project of two files; body adds to it.
  std::string Project(const std::string& body, const std::string& version = "1.0") {
    // The body lands between [product] and the first [[files]], so it has to open its own tables;
    // bare keys would become keys of [product]. The fixed dates keep the files' times on disk out
    // of the facts.
    return "[product]\nname = \"Linted\"\nversion = \"" + version + "\"\n" + body +
           "\n[[files]]\nsource = \"files/app.exe\"\ndate = 2024-01-01T00:00:00Z\n"
           "[[files]]\nsource = \"files/doc/*\"\ndestination = \"%InstallDir%\\\\doc\\\\\"\n"
           "date = 2024-01-01T00:00:00Z\n";
  }

  InstallerFacts Facts(const std::string& text, const std::string& name = "p.toml") {
    const fs::path file = scratch_.Path() / name;
    tvtest::WriteText(file, text);
    InstallerFacts facts;
    // A fatal assertion cannot be used in a function that returns a value, so a failed load is
    // recorded here and the test goes on with the facts as they are.
    EXPECT_EQ(LoadInstallerFacts("lint", file.string(), facts), 0) << text;
    return facts;
  }

  // Each finding becomes "code name" in the order lint reports it, so the comparisons below also
  // check order and repeats: the two rights options give TV103 twice.
  std::vector<std::string> Codes(const InstallerFacts& facts) {
    std::vector<std::string> codes;
    for (const LintFinding& f : LintInstaller(facts)) codes.push_back(std::string(f.code) + " " + f.name);
    return codes;
  }

  tvtest::ScratchFolder scratch_;
};

TEST_F(LintFixture, EachFindingHasItsStableCode) {
  struct Case {
    std::string body;
    std::vector<std::string> codes;
  };
  const Case cases[] = {
      {"[[shortcuts]]\ntarget = \"%InstallDir%\\\\app.exe\"\nname = \"App\"\n"
       "[[shortcuts]]\ntarget = \"doc\\\\readme.txt\"\nname = \"Readme\"\n"
       "[[shortcuts]]\ntarget = \"%WinDir%\\\\notepad.exe\"\nname = \"Elsewhere\"\n",
       {}},
      {"[wizard]\npassword = \"secret\"\n", {"TV101 password-in-automatic-mode"}},
      {"[options]\nreplace_at_restart = true\n", {"TV102 restart-without-asking"}},
      {"[options]\nreplace_at_restart = true\nask_restart_in_automatic_mode = true\n", {}},
      {"[[conditional_deletions]]\nfile = \"old.dll\"\nflags = 1\n", {"TV102 restart-without-asking"}},
      {"[options]\ngrant_folder_rights = true\ngrant_shared_folder_rights = true\n",
       {"TV103 rights-for-everyone", "TV103 rights-for-everyone"}},
      {"[[shortcuts]]\ntarget = \"%InstallDir%\\\\bin\\\\app.exe\"\nname = \"App\"\n",
       {"TV104 shortcut-to-missing-file"}},
      {"[install]\nroot_shortcut_target = \"doc\\\\missing.txt\"\n", {"TV104 shortcut-to-missing-file"}},
      {"[uninstall]\nfile_name = \"\"\n", {"TV105 uninstall-key-without-uninstaller"}},
      {"[uninstall]\nfile_name = \"\"\n[options]\nuninstall_support = false\n", {}},
      {"[build]\nsign = \"sign-tool {file}\"\n", {"TV107 signed-setup-unsigned-uninstaller"}},
      {"[build]\nsign = \"sign-tool {file}\"\n[product_options]\nkeep-after-section = false\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Codes(Facts(Project(c.body))), c.codes) << c.body;
  // The version comes from the frame and not from the body, so this case needs its own call with
  // an empty version.
  EXPECT_EQ(Codes(Facts(Project("", ""))), std::vector<std::string>{"TV106 no-version"});
}

TEST_F(LintFixture, ABuiltSetupLintsAsItsProject) {
  const std::string text = Project("[wizard]\npassword = \"x\"\n[[shortcuts]]\ntarget = \"gone.exe\"\nname = \"G\"\n");
  // This call also writes p.toml, which LoadProject reads below; it has to come first.
  const InstallerFacts fromProject = Facts(text);
  ::tv::Project project;
  std::string error;
  ASSERT_TRUE(LoadProject(scratch_.Path() / "p.toml", project, error)) << error;
  const fs::path setup = scratch_.Path() / "setup.exe";
  ASSERT_TRUE(BuildSetupFile(project, tvtest::StandInEnginePath(), setup, {}, error)) << error;
  InstallerFacts fromSetup;
  ASSERT_EQ(LoadInstallerFacts("lint", setup.string(), fromSetup), 0);
  EXPECT_EQ(Codes(fromSetup), Codes(fromProject));
  EXPECT_EQ(Codes(fromSetup),
            (std::vector<std::string>{"TV101 password-in-automatic-mode", "TV104 shortcut-to-missing-file"}));
}

TEST_F(LintFixture, DiffNamesTheSettingsTextsAndRecordsThatChanged) {
  // These facts must be loaded before the files change below: app.exe counts 3 bytes here and 11
  // in the second load, which gives "size 3 -> 11".
  const InstallerFacts a = Facts(Project("[install]\nfirewall = \"80;Web;1;0\"\n"), "a.toml");
  tvtest::WriteText(scratch_.Path() / "files/doc/new.txt", "new");
  tvtest::WriteText(scratch_.Path() / "files/app.exe", "app, longer");
  const InstallerFacts b =
      Facts(Project("[[languages]]\nname = \"English\"\ntexts = { 37 = \"Restart now?\" }\n", "1.1"), "b.toml");
  const std::vector<std::string> lines = DiffInstallers(a, b);
  // These are beginnings of lines. The one for text 37 stops at the opening quote, so the test
  // does not depend on the wording of the default text.
  const std::vector<std::string> expected = {
      "setting install.firewall: \"80;Web;1;0\" -> (none)",
      "setting languages[0].texts.37: \"",
      "setting product.version: \"1.0\" -> \"1.1\"",
      "record app.exe: size 3 -> 11",
      "record + new.txt (3 bytes)",
  };
  for (const std::string& want : expected) {
    bool found = false;
    for (const std::string& line : lines) found = found || line.compare(0, want.size(), want) == 0;
    EXPECT_TRUE(found) << want << " in\n" << ::testing::PrintToString(lines);
  }
  // Facts compared with themselves give no line at all, so the lines above come from real
  // differences.
  EXPECT_TRUE(DiffInstallers(a, a).empty());
}

}  // namespace
}  // namespace tv
