// The command line decides the mode and every override of an installation, so
// each atom form and each refusal is pinned here.
#include "engine/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tv {
namespace {

using Atoms = std::vector<std::string>;

// One command line and the exact atoms it must split into. An empty list means the line yields no
// atom at all, not one empty atom.
struct SplitCase {
  // Becomes the last part of the test's name, so gtest needs it unique within the suite and made
  // of letters, digits or underscores.
  const char* name;
  const char* arguments;
  Atoms atoms;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

// Whole vectors are compared, so a missing, extra or reordered atom fails as surely as a wrong
// one.
TEST_P(SplitTest, GivesAtoms) { EXPECT_EQ(SplitCommandLine(GetParam().arguments), GetParam().atoms); }

// Blanks separate atoms only outside quotes, and a closing quote does not end an atom. In `/r:"a
// b"c d` the blank between a and b is kept, c still joins the atom, and the next blank starts the
// atom d. A quote that is never closed takes in the rest of the line, so the `/a` after `My App`
// is no atom of its own.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"OnlyBlanks", " \t  ", {}},
        SplitCase{"Blanks", "  /a \t -MIN  ", {"/a", "-MIN"}},
        // A quoted part keeps its quotes and its blanks until the atom's own
        // processing removes them.
        SplitCase{"QuotedBlanks", "/d:\"C:\\Program Files\\App\" /a", {"/d:\"C:\\Program Files\\App\"", "/a"}},
        SplitCase{"QuoteInsideAtom", "/r:\"a b\"c d", {"/r:\"a b\"c", "d"}},
        SplitCase{"UnclosedQuoteRunsToEnd", "/n:\"My App /a", {"/n:\"My App /a"}},
        SplitCase{"TwoQuotedParts", "/b1:\"x y\"\"z w\"", {"/b1:\"x y\"\"z w\""}}, SplitCase{"LoneQuote", "\"", {"\""}},
        SplitCase{"EmptyQuotes", "\"\" /a", {"\"\"", "/a"}},
        SplitCase{"LineBreaksSeparate", "/a\r\n/MIN", {"/a", "/MIN"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SplitCommandLine, TakesAtMostNineteenAtomsAndIgnoresTheRest) {
  std::string arguments;
  // Each atom carries its own number, which shows that the first atoms are kept and not the last.
  for (int i = 0; i < 25; ++i) arguments += "/a" + std::to_string(i) + " ";
  const Atoms atoms = SplitCommandLine(arguments);
  // An ASSERT, because front() and back() are undefined on an empty vector. Counting starts at 0,
  // so the nineteenth atom is /a18.
  ASSERT_EQ(atoms.size(), 19u);
  EXPECT_EQ(atoms.front(), "/a0");
  EXPECT_EQ(atoms.back(), "/a18");

  // The twentieth atom is never applied, so not refused either.
  std::string line;
  // Nineteen valid atoms put /bogus exactly one past the limit. With one fewer it would be the
  // nineteenth atom, and the line would be refused.
  for (int i = 0; i < 19; ++i) line += "/a ";
  line += "/bogus";
  CommandLineValues values;
  std::string reason;
  EXPECT_TRUE(ApplyCommandLine(line, values, reason)) << reason;
  EXPECT_TRUE(values.automaticMode);
}

// One atom applied to fresh values, and the values it must leave.
struct AtomCase {
  const char* name;
  const char* atom;
  AtomResult result;
  // The complete state after the atom, not just the field it sets. An empty initializer, used for
  // refused and ignored atoms, demands that every compared value keeps its default.
  CommandLineValues expected;
};

// This and the builders below start from default values and set only what one atom may change, so
// a side effect on another compared field makes the case fail.
CommandLineValues Automatic() {
  CommandLineValues v;
  v.automaticMode = true;
  return v;
}
// Automatic mode stays off here: starting minimized does not imply it, unlike quiet mode.
CommandLineValues Minimized() {
  CommandLineValues v;
  v.minimizedStart = true;
  return v;
}
CommandLineValues Folder(const char* folder) {
  CommandLineValues v;
  v.installFolder = folder;
  return v;
}
CommandLineValues Product(const char* name) {
  CommandLineValues v;
  v.productName = name;
  return v;
}
// The request flag is set even for an empty name, because `/u` alone still asks for an uninstall.
CommandLineValues Uninstall(const char* name) {
  CommandLineValues v;
  v.uninstallRequest = true;
  v.uninstallProductName = name;
  return v;
}
// Takes the program as it must be stored, with the switch's own quotes gone and backquotes already
// turned into quotes.
CommandLineValues RunAfter(const char* program) {
  CommandLineValues v;
  v.runAfterProgram = program;
  return v;
}
CommandLineValues Quiet() {
  CommandLineValues v;
  v.quietMode = true;
  v.automaticMode = true;
  return v;
}
CommandLineValues Log(const char* path) {
  CommandLineValues v;
  v.logPath = path;
  return v;
}
// The index counts from 0 while the switches count from 1, so /b1 fills entry 0 and /b3 entry 2.
CommandLineValues Batch(int index, const char* commands) {
  CommandLineValues v;
  v.batchAdditions[index] = commands;
  return v;
}

// Compares field by field, so a member added to CommandLineValues goes unchecked until it gets a
// line here. EXPECT rather than ASSERT lets one run report every field that differs.
void ExpectSameValues(const CommandLineValues& actual, const CommandLineValues& expected) {
  EXPECT_EQ(actual.automaticMode, expected.automaticMode);
  EXPECT_EQ(actual.minimizedStart, expected.minimizedStart);
  EXPECT_EQ(actual.uninstallRequest, expected.uninstallRequest);
  EXPECT_EQ(actual.uninstallProductName, expected.uninstallProductName);
  EXPECT_EQ(actual.installFolder, expected.installFolder);
  EXPECT_EQ(actual.productName, expected.productName);
  EXPECT_EQ(actual.runAfterProgram, expected.runAfterProgram);
  // The message adds 1 so that it names the batch by its switch number.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(actual.batchAdditions[i], expected.batchAdditions[i]) << "batch " << i + 1;
  EXPECT_EQ(actual.quietMode, expected.quietMode);
  EXPECT_EQ(actual.logPath, expected.logPath);
}

class AtomTest : public ::testing::TestWithParam<AtomCase> {};

// Result and values are both checked: an atom reported as Illegal that still changed a compared
// value fails.
TEST_P(AtomTest, AppliesAtom) {
  const AtomCase& c = GetParam();
  CommandLineValues values;
  EXPECT_EQ(ApplyCommandLineAtom(c.atom, values), c.result);
  ExpectSameValues(values, c.expected);
}

// Folder and name values lose their quotes only as a pair, so `/d:"C:\App` keeps its single quote.
// The /r and /b switches include the opening quote, so `/R:"app.exe` is accepted and stored
// without it. Tildes are paired from the left: in `a~~~b~` the first two become a line break,
// while the third and the last stay as typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, AtomTest,
    ::testing::Values(
        // Switch letters in any case, with '/' or '-'.
        AtomCase{"SlashLowerA", "/a", AtomResult::Applied, Automatic()},
        AtomCase{"SlashUpperA", "/A", AtomResult::Applied, Automatic()},
        AtomCase{"DashA", "-a", AtomResult::Applied, Automatic()},
        AtomCase{"AWithMore", "/ab", AtomResult::Illegal, {}},
        AtomCase{"Min", "/MIN", AtomResult::Applied, Minimized()},
        AtomCase{"MinLower", "-min", AtomResult::Applied, Minimized()},
        AtomCase{"MinShort", "/mi", AtomResult::Illegal, {}},
        AtomCase{"MinLonger", "/minimal", AtomResult::Illegal, {}},
        // Quoted and unquoted overrides give the same value.
        AtomCase{"FolderQuoted", "/d:\"C:\\Program Files\\App\"", AtomResult::Applied,
                 Folder("C:\\Program Files\\App")},
        AtomCase{"FolderPlain", "/D:C:\\App", AtomResult::Applied, Folder("C:\\App")},
        AtomCase{"FolderOpenQuoteOnly", "/d:\"C:\\App", AtomResult::Applied, Folder("\"C:\\App")},
        AtomCase{"FolderLoneQuote", "/d:\"", AtomResult::Applied, Folder("\"")},
        AtomCase{"FolderEmptyQuotes", "/d:\"\"", AtomResult::Applied, Folder("")},
        AtomCase{"FolderNoColon", "/d", AtomResult::Illegal, {}},
        AtomCase{"ProductQuoted", "-n:\"My App\"", AtomResult::Applied, Product("My App")},
        AtomCase{"ProductPlain", "/N:App", AtomResult::Applied, Product("App")},
        // The uninstall name is taken only after a colon.
        AtomCase{"UninstallQuoted", "/u:\"My App\"", AtomResult::Applied, Uninstall("My App")},
        AtomCase{"UninstallPlain", "-U:App", AtomResult::Applied, Uninstall("App")},
        AtomCase{"UninstallAlone", "/u", AtomResult::Applied, Uninstall("")},
        AtomCase{"UninstallNameWithoutColon", "/uApp", AtomResult::Applied, Uninstall("")},
        // Run-after program: the opening quote belongs to the switch, one
        // trailing quote is dropped and backquotes become quotes.
        AtomCase{"RunAfter", "/r:\"`C:\\Program Files\\App\\app.exe` /x\"", AtomResult::Applied,
                 RunAfter("\"C:\\Program Files\\App\\app.exe\" /x")},
        AtomCase{"RunAfterNoTrailingQuote", "/R:\"app.exe", AtomResult::Applied, RunAfter("app.exe")},
        AtomCase{"RunAfterTildesKept", "/r:\"a~~b\"", AtomResult::Applied, RunAfter("a~~b")},
        AtomCase{"RunAfterWithoutQuote", "/r:app.exe", AtomResult::Illegal, {}},
        // Batch additions: as the run-after program, and "~~" is a line break.
        AtomCase{"Batch1", "/b1:\"echo `a b`~~del x\"", AtomResult::Applied, Batch(0, "echo \"a b\"\r\ndel x")},
        AtomCase{"Batch2", "-B2:\"one~~two~~three\"", AtomResult::Applied, Batch(1, "one\r\ntwo\r\nthree")},
        AtomCase{"Batch3OddTildes", "/b3:\"a~~~b~\"", AtomResult::Applied, Batch(2, "a\r\n~b~")},
        AtomCase{"Batch4", "/b4:\"x\"", AtomResult::Illegal, {}},
        AtomCase{"BatchWithoutQuote", "/b1:x", AtomResult::Illegal, {}},
        // Quiet mode, a whole atom that implies automatic mode, and the log
        // file, a prefix whose value loses one pair of quotes.
        AtomCase{"Quiet", "/q", AtomResult::Applied, Quiet()},
        AtomCase{"QuietUpperDash", "-Q", AtomResult::Applied, Quiet()},
        AtomCase{"QuietWithMore", "/quiet", AtomResult::Illegal, {}},
        AtomCase{"LogQuoted", "/log:\"C:\\t\\s.log\"", AtomResult::Applied, Log("C:\\t\\s.log")},
        AtomCase{"LogPlainUpper", "-LOG:s.log", AtomResult::Applied, Log("s.log")},
        AtomCase{"LogWithoutColon", "/log", AtomResult::Illegal, {}},
        AtomCase{"LogShort", "/lo:x", AtomResult::Illegal, {}},
        // Refusals and the lone switch.
        AtomCase{"LoneSlash", "/", AtomResult::Ignored, {}}, AtomCase{"LoneDash", "-", AtomResult::Ignored, {}},
        AtomCase{"NoSwitch", "setup.ini", AtomResult::Unexpected, {}},
        AtomCase{"QuotedNoSwitch", "\"/a\"", AtomResult::Unexpected, {}},
        AtomCase{"Unknown", "/x", AtomResult::Illegal, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Quoted and plain forms, `/n` and `-N`, all write the same value, so the last one on the line
// wins whichever way it is spelled.
TEST(ApplyCommandLine, LaterAtomReplacesEarlierValue) {
  CommandLineValues values;
  std::string reason;
  ASSERT_TRUE(ApplyCommandLine("/d:\"C:\\One\" /n:First /d:C:\\Two -N:\"Second\"", values, reason)) << reason;
  EXPECT_EQ(values.installFolder, "C:\\Two");
  EXPECT_EQ(values.productName, "Second");
}

TEST(ApplyCommandLine, AppliesEveryAtomOfALine) {
  CommandLineValues values;
  std::string reason;
  // The lone "/" before MIN is skipped without a refusal, so the reason names MIN and not the
  // slash.
  ASSERT_FALSE(ApplyCommandLine("/a / MIN -d:\"C:\\My App\"", values, reason));
  // "MIN" without a switch character is refused at its place.
  EXPECT_EQ(reason, "Unexpected command line parameter:\nMIN");

  // Starts from defaults again, so nothing the refused call may have left behind can satisfy the
  // checks below.
  values = {};
  ASSERT_TRUE(ApplyCommandLine("/a / -MIN -d:\"C:\\My App\" /r:\"`C:\\My App\\run.exe`\" /b2:\"x~~y\"", values, reason))
      << reason;
  EXPECT_TRUE(values.automaticMode);
  EXPECT_TRUE(values.minimizedStart);
  EXPECT_EQ(values.installFolder, "C:\\My App");
  EXPECT_EQ(values.runAfterProgram, "\"C:\\My App\\run.exe\"");
  EXPECT_EQ(values.batchAdditions[1], "x\r\ny");
  EXPECT_FALSE(values.uninstallRequest);
}

// A line that must be refused, with the full message expected, including the line break before the
// atom.
struct RefusalCase {
  const char* arguments;
  const char* reason;
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, GivesReason) {
  CommandLineValues values;
  std::string reason;
  EXPECT_FALSE(ApplyCommandLine(GetParam().arguments, values, reason));
  EXPECT_EQ(reason, GetParam().reason);
}

// An atom without a switch character is "Unexpected" and quoted whole, while an unknown switch is
// "Illegal". The first offending atom decides: with `"x y" /bogus` only "x y" is named. The last
// case holds printf conversions, which must reach the message as typed, so an atom may never serve
// as a format string.
INSTANTIATE_TEST_SUITE_P(Cases, RefusalTest,
                         ::testing::Values(RefusalCase{"/a setup.ini", "Unexpected command line parameter:\nsetup.ini"},
                                           RefusalCase{"/a \"x y\" /bogus",
                                                       "Unexpected command line parameter:\n\"x y\""},
                                           // The atom as typed, minus its switch character.
                                           RefusalCase{"-Bogus /a", "Illegal command line atom:\nBogus"},
                                           RefusalCase{"/ab", "Illegal command line atom:\nab"},
                                           RefusalCase{"/x:\"a b\"", "Illegal command line atom:\nx:\"a b\""},
                                           RefusalCase{"/100%s%n", "Illegal command line atom:\n100%s%n"}));

// /bogus stands first, so the normal pass is refused before it reaches /q. The second call reads
// the same line again and must find /q and /log behind the bad atom, while /d is left alone.
TEST(ApplyQuietAtoms, RefusedLineKeepsQuietModeAndLogWhereverTheyStand) {
  CommandLineValues values;
  std::string reason;
  const char* line = "/bogus /a /q /log:\"C:\\t\\s.log\" /d:C:\\X";
  ASSERT_FALSE(ApplyCommandLine(line, values, reason));
  EXPECT_FALSE(values.quietMode);
  ApplyQuietAtoms(line, values);
  EXPECT_TRUE(values.quietMode);
  EXPECT_TRUE(values.automaticMode);
  EXPECT_EQ(values.logPath, "C:\\t\\s.log");
  // Nothing else of a refused line is taken.
  EXPECT_TRUE(values.installFolder.empty());
}

// Pins the text to the byte: the reason comes first, then a blank line, the program name opens the
// usage line, every break is CR LF and none follows the last line. Blanks and tabs between the
// columns count too. /MIN, /q and /log are accepted by the parser but not listed here.
TEST(UsageText, NamesReasonAndEngine) {
  const std::string text = UsageText("Product name required", "setup.exe");
  EXPECT_EQ(text,
            "Product name required\r\n\r\nUsage:\r\nsetup.exe [/a] [/b1:\"commands\"] [/b2:\"commands\"] "
            "[/b3:\"commands\"] [/d:\"dir\"] [/n:\"name\"] [/u:\"name\"] [/r:\"program\"]\r\n\r\n"
            "/a                  \tAutomatic mode.\r\n"
            "/d:\"dir\"        \tOverride installation directory.\r\n"
            "/b1:\"commands\"\tAdd commands to the end of the Pre-Installation Batch.\r\n"
            "/b2:\"commands\"\tAdd commands to the end of the Post-Installation Batch.\r\n"
            "/b3:\"commands\"\tAdd commands to the end of the Installation-Exit Batch.\r\n"
            "/n:\"name\"\tOverride product name.\r\n"
            "/u:\"name\"\tUninstall product by name.\r\n"
            "/r:\"program\"\tRun the specified program after a successful installation.");
}

}  // namespace
}  // namespace tv
