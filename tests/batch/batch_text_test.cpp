// Forming SETUPBAT.BAT: the SET prologue in its order with its values, PAUSE
// removal, the code-page line and conversion, line ends, the interpreter's
// command line and the captured output.
#include <gtest/gtest.h>

#include <string>

#include "batch/BatchText.h"
#include "lib/text/CodePage.h"

namespace {

std::string Bytes(const tv::String& s) { return std::string(s.c_str(), size_t(s.Length())); }
tv::String S(const std::string& bytes) { return tv::String(bytes.data(), int32_t(bytes.size())); }
// Takes UTF-8 so that expected values can be written as plain literals; U8 is the way back for
// comparing.
tv::String W(const std::string& utf8) { return tv::ToUtf16(S(utf8), tv::kCodePageUtf8); }
std::string U8(const tv::String& wide) { return Bytes(tv::FromUtf16(wide, tv::kCodePageUtf8)); }

// Each variable's value is "<name without percent signs>-value", except the
// ones a case sets.
class NamedValues final : public tv::PathValueSource {
 public:
  std::string overrides[tv::kPathVariableCount];
  // A flag apart from the text, because an empty string is a value that a case may set on purpose.
  bool overridden[tv::kPathVariableCount] = {};
  void Set(tv::PathVariable row, const std::string& utf8) {
    overrides[int(row)] = utf8;
    overridden[int(row)] = true;
  }
  // The 8-bit form is empty for each row. A prologue built from it would have no values, so the
  // tests also show that the wide form is the one read.
  tv::String Value(tv::PathVariable) override { return tv::String(); }
  tv::String ValueW(tv::PathVariable row) override {
    if (overridden[int(row)]) return W(overrides[int(row)]);
    std::string name = tv::kPathVariableRows[int(row)].name;
    // The row name carries a percent sign at each end: "%InstallDir%" becomes "InstallDir-value".
    return W(name.substr(1, name.size() - 2) + "-value");
  }
  bool ExpandEnvironment(const tv::String&, tv::String&) override { return false; }
  bool ExpandEnvironmentW(const tv::String&, tv::String&) override { return false; }
};

TEST(BatchPrologue, SetsEveryVariableInOrderWithItsValue) {
  // The order matters and not just the set of names, as the whole prologue is compared as one
  // text.
  static const char* const kOrder[] = {
      "InstallDir",      "InstallDrive",      "Bits",
      "UninstallDir",    "SharedDir",         "InstallerFilepath",
      "InstallerDir",    "InstallerFilename", "InstallerDrive",
      "SystemDir",       "DeviceDir",         "MediaDir",
      "FavoritesDir",    "FavoritesAllDir",   "FontDir",
      "DesktopDir",      "DesktopAllDir",     "DocumentDir",
      "DocumentAllDir",  "ProductName",       "ProgramsDir",
      "StartMenuAllDir", "StartMenuChosen",   "StartMenuDir",
      "SMProgramsDir",   "SMProgramsAllDir",  "StartupDir",
      "StartupAllDir",   "BootDrive",         "CommonDir",
      "Inetpub",         "AppDataDir",        "AppDataAllDir",
      "Version",         "OldVersion",        "OldVersionMajor",
      "OldVersionMinor",
  };
  // Stops the build when a variable is added to the batch list but not to this table.
  static_assert(sizeof(kOrder) / sizeof(kOrder[0]) == tv::kBatchVariableCount);
  NamedValues values;
  std::string expected;
  for (const char* name : kOrder) expected += std::string("SET ") + name + "=" + name + "-value\r\n";
  EXPECT_EQ(U8(tv::BatchPrologueW(values)), expected);
}

// Outside quotes the command characters get a caret, while inside quotes they stay, as the
// interpreter takes them literally there. Percent signs are doubled, since a batch file turns "%%"
// into "%".
TEST(BatchPrologue, ValuesAreEscapedSoTheInterpreterSetsThemWhole) {
  struct Case {
    const char* value;
    const char* written;
  };
  // CR, LF and the 0x1A byte each become one blank, so "two\r\nlines" gets two. The "!" stays
  // because the batch switches delayed expansion off. In 1"&x"&y the first "&" lies between the
  // quotes and is kept, and the second comes after the closing quote and becomes "^&". The 0x1A
  // literal is split in two because the hex escape would otherwise take in the "ca" of "calc".
  const Case cases[] = {
      {"C:\\Program Files\\App", "C:\\Program Files\\App"},
      {"C:\\Tom & Jerry", "C:\\Tom ^& Jerry"},
      {"C:\\Program Files (x86)\\A", "C:\\Program Files ^(x86^)\\A"},
      {"100% a|b <c> ^d", "100%% a^|b ^<c^> ^^d"},
      {"Say \"a & b\" & c", "Say \"a & b\" ^& c"},
      {"%PATH%", "%%PATH%%"},
      {"two\r\nlines", "two  lines"},
      {"", ""},
      // Folder names from the user or the registry.
      {"C:\\Q %OS% y", "C:\\Q %%OS%% y"},
      {"C:\\a%%b", "C:\\a%%%%b"},
      {"C:\\Hi!there!", "C:\\Hi!there!"},
      {"C:\\ends in^", "C:\\ends in^^"},
      {"C:\\a;b,c=d", "C:\\a;b,c=d"},
      {"1.0\x1A"
       "calc",
       "1.0 calc"},
      {"tab\tkept", "tab\tkept"},
      // An odd quote from a registry value: what follows it is escaped, as
      // the interpreter reads it unquoted again after the second quote.
      {"1\"&x\"&y", "1\"&x\"^&y"},
      {"1\"&x", "1\"&x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(tv::BatchSetValueW(W(c.value))), c.written) << c.value;
  }
}

// The installer drive arrives as a bare letter and gets its colon, "E" becoming "E:", while the
// other two drives already have one. An empty drive gets no colon, so the variable ends up unset
// and not as ":".
TEST(BatchPrologue, DrivesCarryTheirColonAndValuesTheirText) {
  struct Case {
    tv::PathVariable row;
    const char* value;
    const char* line;
  };
  const Case cases[] = {
      {tv::PathVariable::kInstallerDrive, "E", "SET InstallerDrive=E:\r\n"},
      {tv::PathVariable::kInstallDrive, "C:", "SET InstallDrive=C:\r\n"},
      {tv::PathVariable::kBootDrive, "D:", "SET BootDrive=D:\r\n"},
      {tv::PathVariable::kInstallerDrive, "", "SET InstallerDrive=\r\n"},
      {tv::PathVariable::kInstallDir, "C:\\Program Files\\A & B", "SET InstallDir=C:\\Program Files\\A ^& B\r\n"},
      {tv::PathVariable::kProductName, "Caf\xC3\xA9 \xE2\x82\xAC", "SET ProductName=Caf\xC3\xA9 \xE2\x82\xAC\r\n"},
      {tv::PathVariable::kOldVersion, "", "SET OldVersion=\r\n"},
  };
  for (const Case& c : cases) {
    // New for each case, so an override from one row does not carry over to the next.
    NamedValues values;
    values.Set(c.row, c.value);
    std::string prologue = U8(tv::BatchPrologueW(values));
    EXPECT_NE(prologue.find(c.line), std::string::npos) << c.line << " in\n" << prologue;
  }
}

// A line is dropped when nothing but "pause" in any case is left after removing blanks, tabs and
// at most one "@". With a redirection or a second "@" it stays.
TEST(BatchPauseLines, OnlyPauseLinesAreDropped) {
  struct Case {
    const char* commands;
    const char* expected;
  };
  // In the mixed case, LF, CR and LF CR each count as one line end, so no empty lines appear and
  // just the "Pause" line goes. Two CR LF in a row do leave an empty line, which is kept. The last
  // line gets a CR LF even when it had none.
  const Case cases[] = {
      {"pause", ""},
      {"PAUSE\r\n", ""},
      {"@ PaUsE", ""},
      {"  @  pause \t\r\necho x", "echo x\r\n"},
      {"pause > nul", "pause > nul\r\n"},
      {"pause>nul", "pause>nul\r\n"},
      {"echo pause", "echo pause\r\n"},
      {"@@pause", "@@pause\r\n"},
      // Kept lines stay untrimmed; every line end becomes CR LF.
      {"  echo a  \nPause\rdir\n\recho b", "  echo a  \r\ndir\r\necho b\r\n"},
      {"echo a\r\n\r\necho b\r\n", "echo a\r\n\r\necho b\r\n"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bytes(tv::RemovePauseLines(S(c.commands))), c.expected) << c.commands;
  }
}

TEST(BatchText, EchoOffPrologueThenCommandsFromCodePage1252) {
  tv::String prologue = W("SET A=1\r\n");
  // There is no chcp line here: EncodeBatchFile adds it later, when it knows which code page the
  // text needs.
  const std::string head = "@echo off\r\n@setlocal EnableExtensions DisableDelayedExpansion\r\nSET A=1\r\n";
  // The commands are 8-bit text: byte 0xE9 is read as code page 1252 and comes back as the two
  // UTF-8 bytes C3 A9.
  EXPECT_EQ(U8(tv::BatchTextW(prologue, S("echo \xE9\r\npause\r\n"), false)), head + "echo \xC3\xA9\r\npause\r\n");
  EXPECT_EQ(U8(tv::BatchTextW(prologue, S("echo \xE9\r\npause\r\n"), true)), head + "echo \xC3\xA9\r\n");
  // A list holding only a pause gives the prologue alone.
  EXPECT_EQ(U8(tv::BatchTextW(prologue, S("pause"), true)), head);
}

// UTF-8 is used when the text is not ASCII and the system is Windows 7 or later. Otherwise the
// file is in code page 1252, and a character it lacks becomes "?".
TEST(BatchFileBytes, CodePageLineConversionAndLineEnds) {
  struct Case {
    const char* label;
    const char* textUtf8;
    bool windows7;
    std::string bytes;
  };
  // In the "line ends" row, LF CR is a single end, so five letters give five lines. In "b\r\r\n"
  // the first CR ends the line and the CR LF after it makes an empty one, which is kept.
  const Case cases[] = {
      {"ascii on 7", "echo a\r\n", true, "@chcp 1252 >nul\r\necho a\r\n"},
      {"non-ascii on 7", "cd C:\\Caf\xC3\xA9\r\n", true, "@chcp 65001 >nul\r\ncd C:\\Caf\xC3\xA9\r\n"},
      {"non-ascii before 7", "cd C:\\Caf\xC3\xA9\r\n", false, "@chcp 1252 >nul\r\ncd C:\\Caf\xE9\r\n"},
      {"outside 1252 before 7", "echo \xE4\xB8\xAD\r\n", false, "@chcp 1252 >nul\r\necho ?\r\n"},
      {"line ends", "a\nb\rc\n\rd\r\ne", true, "@chcp 1252 >nul\r\na\r\nb\r\nc\r\nd\r\ne\r\n"},
      {"empty lines stay", "a\n\nb\r\r\n", true, "@chcp 1252 >nul\r\na\r\n\r\nb\r\n\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bytes(tv::EncodeBatchFile(W(c.textUtf8), c.windows7)), c.bytes) << c.label;
  }
}

TEST(BatchCommandLine, ShortPathsPlainAndBlanksQuotedTwice) {
  // An empty second argument means no capture file, and the redirection is left out.
  EXPECT_EQ(U8(tv::BatchCommandW(W("C:\\PROGRA~1\\App\\SETUPBAT.BAT"), tv::String())),
            "C:\\PROGRA~1\\App\\SETUPBAT.BAT");
  EXPECT_EQ(U8(tv::BatchCommandW(W("C:\\App\\SETUPBAT.BAT"), W("C:\\App\\TV_BAT~1.LOG"))),
            "C:\\App\\SETUPBAT.BAT > C:\\App\\TV_BAT~1.LOG");
  // The interpreter strips the outermost pair of quotes after /c when the command holds more than
  // one quoted part. The extra pair is there to be stripped, which leaves the quotes around each
  // path intact.
  EXPECT_EQ(U8(tv::BatchCommandW(W("C:\\My App\\SETUPBAT.BAT"), W("C:\\My App\\tv_batch.log"))),
            "\"\"C:\\My App\\SETUPBAT.BAT\" > \"C:\\My App\\tv_batch.log\"\"");
  // The path has no blank, but an unquoted "&" would split the command, so it is quoted as well.
  EXPECT_EQ(U8(tv::BatchCommandW(W("C:\\Tom&Jerry\\SETUPBAT.BAT"), tv::String())),
            "\"\"C:\\Tom&Jerry\\SETUPBAT.BAT\"\"");
  // The interpreter's own path is quoted even without blanks; the command after /c is passed on as
  // it was built.
  EXPECT_EQ(U8(tv::BatchCommandLineW(W("C:\\windows\\system32\\cmd.exe"), W("X.BAT"))),
            "\"C:\\windows\\system32\\cmd.exe\" /c X.BAT");
}

// White space goes at both ends, but the line break between "hello" and "world" stays. Output that
// holds nothing else gives an empty string with no line break, so a silent batch adds no blank
// line to the log.
TEST(BatchCapture, TrimmedAndEndingWithLineBreak) {
  EXPECT_EQ(Bytes(tv::CapturedOutputForLog(S("\r\n  hello\r\nworld \r\n\r\n"))), "hello\r\nworld\r\n");
  EXPECT_EQ(Bytes(tv::CapturedOutputForLog(S("x"))), "x\r\n");
  EXPECT_EQ(Bytes(tv::CapturedOutputForLog(S(" \r\n\t"))), "");
  EXPECT_EQ(Bytes(tv::CapturedOutputForLog(tv::String())), "");
}

// COMSPEC counts if its expansion worked and gave a real value. An undefined variable is left by
// the expansion as the text "%COMSPEC%", so that text, in either case, is treated like an empty
// one.
TEST(CommandInterpreter, ComspecFirstThenTheSystemsOwn) {
  struct Case {
    const char* comspec;
    bool worked;
    bool windows9x;
    const char* expected;
  };
  // The fallback is cmd.exe in the system folder, or command.com in the Windows folder on Windows
  // 9x. The fourth row has a usable path, but the expansion is reported as failed, so the path is
  // ignored.
  const Case cases[] = {
      {"C:\\Tools\\tcc.exe", true, false, "C:\\Tools\\tcc.exe"},
      {"", true, false, "C:\\Windows\\SysWOW64\\cmd.exe"},
      {"%COMSPEC%", true, false, "C:\\Windows\\SysWOW64\\cmd.exe"},
      {"C:\\x.exe", false, false, "C:\\Windows\\SysWOW64\\cmd.exe"},
      {"%comspec%", true, true, "C:\\Windows\\command.com"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U8(tv::ChooseCommandInterpreter(W(c.comspec), c.worked, c.windows9x, W("C:\\Windows"),
                                              W("C:\\Windows\\SysWOW64"))),
              c.expected)
        << c.comspec;
  }
}

}  // namespace
