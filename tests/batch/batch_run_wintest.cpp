// RunBatch under Wine with the real command interpreter: the prologue values
// the batch sees, its captured output in the installation log, exit codes,
// hidden runs without PAUSE lines, the private temporary folder when the
// installation folder is missing, and each failure with its logged message.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/BatchKinds.h"
#include "batch/PathVariablesState.h"
#include "batch/PathVariablesSystem.h"
#include "batch/RunBatch.h"
#include "lib/file/Handles.h"
#include "lib/file/PathEncoding.h"
#include "lib/system/ErrorBox.h"
#include "lib/text/CodePage.h"
#include "system/Support.h"
#include "uninstall/ActionLog.h"

namespace tv {
namespace {

using tvtest::ReadWholeFile;
using tvtest::Utf8;
using tvtest::Wide;

// A global because the provider handed to InstallPathVariables is a free function that cannot
// reach the fixture. UseFolder writes it and TestState reads it.
std::string g_installFolder;  // UTF-8, for the provider

// The previous version "1.4" is what the tests later see split into OldVersionMajor 1 and
// OldVersionMinor 4. CompleteTextForms comes last because it works on the fields set before it.
void TestState(PathVariableState& state) {
  String folderW = Wide(g_installFolder);
  state.installFolderW = folderW;
  state.productName = "Demo Product";
  state.productVersion = "2.5";
  state.previousVersion = "1.4";
  CompleteTextForms(state);
}

// True for a folder as well as for a file, so it also serves to check that a directory is gone.
bool ExistsW(const std::string& utf8) {
  return GetFileAttributesW(reinterpret_cast<const wchar_t*>(Wide(utf8).w_str())) != INVALID_FILE_ATTRIBUTES;
}

// Opens by the wide name, so it also reads files in folders whose names are not ASCII. A file that
// cannot be opened gives an empty string, the same as an empty file, so callers compare with text
// that is not empty.
std::string ReadUtf8Path(const std::string& utf8) {
  FileHandle file(CreateFileW(reinterpret_cast<const wchar_t*>(Wide(utf8).w_str()), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return std::string();
  std::string text;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(file.Get(), buffer, sizeof(buffer), &n, nullptr) && n > 0) text.append(buffer, n);
  return text;
}

// GetTempPath ends its result with a backslash. It is cut off here because callers append "\\" and
// a name themselves.
std::string TempFolder() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string folder = temp;
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

// An installation folder of the test's own (UTF-8 name), the run's record
// with its log open, and the path variables reading the test's state.
class RunBatchTest : public ::testing::Test {
 protected:
  // The folder is named after the running test, so tests do not share one. UseFolder runs before
  // the provider is installed, so g_installFolder is set by the time TestState can be asked.
  void SetUp() override {
    UseFolder(std::string("tv-batch-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    record_.log.Open();
    InstallPathVariables(TestState);
    // COMSPEC is kept because some tests point it at a bad interpreter. TearDown puts it back for
    // the tests that follow in the same process.
    wchar_t comspec[MAX_PATH] = {};
    GetEnvironmentVariableW(L"COMSPEC", comspec, MAX_PATH);
    comspec_ = comspec;
  }
  // Undoes the process-wide changes first, the environment variable and the provider, then removes
  // each folder the test used.
  void TearDown() override {
    SetEnvironmentVariableW(L"COMSPEC", comspec_.c_str());
    InstallPathVariables(nullptr);
    record_.log.Close();
    for (const std::string& folder : folders_) {
      String w = Wide(folder);
      SHFILEOPSTRUCTW op{};
      std::wstring from(reinterpret_cast<const wchar_t*>(w.w_str()));
      // SHFileOperation reads a list of names that ends with two zeros. This adds one of them and
      // c_str() supplies the other.
      from.push_back(L'\0');
      op.wFunc = FO_DELETE;
      op.pFrom = from.c_str();
      op.fFlags = FOF_NO_UI;
      SHFileOperationW(&op);
    }
  }
  // May be called again within a test: the newest folder becomes the installation folder, while
  // the earlier ones stay listed for TearDown. The result of CreateDirectoryW is not looked at, so
  // a folder left from an earlier run is used again.
  void UseFolder(const std::string& name) {
    folder_ = TempFolder() + "\\" + name;
    CreateDirectoryW(reinterpret_cast<const wchar_t*>(Wide(folder_).w_str()), nullptr);
    folders_.push_back(folder_);
    g_installFolder = folder_;
  }
  // Automatic mode is the default because an error box would wait for a click and a PAUSE line for
  // a key.
  BatchPlace Place(bool automatic = true) const {
    BatchPlace place;
    place.installFolder = EightBitPath(Wide(folder_).w_str());
    place.automaticMode = automatic;
    return place;
  }
  // The name is what turns logging on, so tests that check the log start from this request. The
  // unnamed case builds its own.
  static BatchRequest Named(const std::string& commands, bool hidden = false) {
    BatchRequest request;
    request.commands = String(commands.c_str());
    request.hidden = hidden;
    request.name = "Pre-Installation Batch";
    return request;
  }
  // The tv:: qualifier is needed: inside the class this member hides the free function of the same
  // name.
  bool RunBatch(const BatchRequest& request, const BatchPlace& place) { return tv::RunBatch(request, place, record_); }
  std::string LogText() const {
    String text = record_.log.Text();
    return std::string(text.c_str(), size_t(text.Length()));
  }
  std::string folder_;
  std::vector<std::string> folders_;
  std::wstring comspec_;
  // Each run of a test writes into this one record, and LogText reads it back.
  ActionLog record_;
};

TEST_F(RunBatchTest, NamedBatchSeesThePrologueAndItsOutputGoesToTheLog) {
  // The batch copies itself to seen.bat because SETUPBAT.BAT is deleted after the run, and the
  // copy is the way to look at its contents. The echo line then shows the values as the
  // interpreter understood them.
  BatchRequest request = Named(
      "copy /y SETUPBAT.BAT seen.bat >nul\r\necho [%InstallDir%] [%ProductName%] "
      "[%Version%] [%OldVersionMajor%] [%InstallDrive%]\r\nexit /b 7");
  EXPECT_TRUE(RunBatch(request, Place()));  // the exit code does not matter
  std::string log = LogText();
  // Position 0 means that nothing is logged before the heading.
  EXPECT_EQ(log.find("\r\nRunning Pre-Installation Batch...\r\n"), 0u) << log;
  std::string drive = folder_.substr(0, 2);
  EXPECT_NE(log.find("[" + folder_ + "] [Demo Product] [2.5] [1] [" + drive + "]\r\n"), std::string::npos) << log;

  std::string seen = ReadWholeFile(folder_ + "\\seen.bat");
  // The comparison stops after "SET Bits=" because that value depends on the system the test runs
  // on.
  EXPECT_EQ(seen.rfind("@chcp 1252 >nul\r\n@echo off\r\n@setlocal EnableExtensions DisableDelayedExpansion\r\n"
                       "SET InstallDir=" +
                           folder_ + "\r\nSET InstallDrive=" + drive + "\r\nSET Bits=",
                       0),
            0u)
      << seen;
  // OldVersionMinor is the last SET line, and the script's first command follows it directly with
  // no blank line between.
  EXPECT_NE(seen.find("\r\nSET OldVersionMinor=4\r\ncopy /y SETUPBAT.BAT"), std::string::npos) << seen;
  // Both files are gone again.
  EXPECT_FALSE(ExistsW(folder_ + "\\SETUPBAT.BAT"));
  EXPECT_FALSE(ExistsW(folder_ + "\\tv_batch.log"));
}

TEST_F(RunBatchTest, EveryExitCodeIsARunThatRan) {
  // Codes at the top bit included: one of them equals what a program runner
  // would answer for "could not start".
  for (const char* code : {"0", "1", "-1", "-2147483648", "-2147483647"}) {
    SCOPED_TRACE(code);
    record_.log.Open();
    // The codes -2147483648 and -2147483647 are 0x80000000 and 0x80000001 as 32-bit values.
    // RunBatch has to tell a failed start from an exit code by other means than the number.
    EXPECT_TRUE(RunBatch(Named(std::string("echo ran\r\nexit /b ") + code), Place()));
    // The three dots end the heading line, so this finds the output directly below it.
    EXPECT_NE(LogText().find("...\r\nran\r\n"), std::string::npos) << LogText();
    EXPECT_EQ(LogText().find("Unable to launch"), std::string::npos) << LogText();
  }
}

// The addition already holds a line break, so one script line and two added lines must run in that
// order, each with its own line of output.
TEST_F(RunBatchTest, CommandLineAdditionFollowsTheScriptCommands) {
  Settings settings;
  settings.PreInstallationBatch = "echo one";
  settings.ProductOptions = 0x40;  // the batch has its name
  BatchRequest request = MakeBatchRequest(BatchKind::kPreInstallation, settings, "echo two\r\necho three");
  EXPECT_TRUE(RunBatch(request, Place()));
  EXPECT_NE(LogText().find("...\r\none\r\ntwo\r\nthree\r\n"), std::string::npos) << LogText();
}

TEST_F(RunBatchTest, UnnamedBatchRunsButLogsNothing) {
  BatchRequest request;
  // The relative name marker.txt shows which folder the batch ran in. There is no blank before ">"
  // because echo would write it into the file as part of the text.
  request.commands = "echo done> marker.txt\r\necho noise";
  EXPECT_TRUE(RunBatch(request, Place()));
  EXPECT_EQ(LogText(), "");
  EXPECT_EQ(ReadWholeFile(folder_ + "\\marker.txt"), "done\r\n");  // ran in the installation folder
  EXPECT_FALSE(ExistsW(folder_ + "\\SETUPBAT.BAT"));
}

// The request has a name, yet not even the heading is logged: RunBatch returns success for empty
// commands before it touches the log.
TEST_F(RunBatchTest, EmptyCommandsAreDoneAtOnce) {
  EXPECT_TRUE(RunBatch(Named(""), Place()));
  EXPECT_EQ(LogText(), "");
}

// Either flag alone is enough to drop the plain PAUSE line, and the last row, with neither set, is
// the one that keeps it. The spaces, the "@" and the mixed case check that the line is recognised
// in a loose form.
TEST_F(RunBatchTest, PauseLinesGoWhenHiddenOrAutomaticAndStayOtherwise) {
  struct Case {
    bool hidden;
    bool automatic;
    bool pauseKept;
  };
  const Case cases[] = {{true, false, false}, {false, true, false}, {true, true, false}, {false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hidden) + "/" + std::to_string(c.automatic));
    record_.log.Open();
    // The jump keeps a kept pause from ever waiting.
    BatchRequest request = Named(
        "copy /y SETUPBAT.BAT seen.bat >nul\r\ngoto end\r\n @ PaUsE \r\npause > nul\r\n:end\r\n"
        "echo after",
        c.hidden);
    EXPECT_TRUE(RunBatch(request, Place(c.automatic)));
    EXPECT_NE(LogText().find("after\r\n"), std::string::npos) << LogText();  // hidden runs are captured too
    std::string seen = ReadWholeFile(folder_ + "\\seen.bat");
    // Both sides are truth values, so one check covers the rows that keep the line and those that
    // drop it.
    EXPECT_EQ(seen.find(" @ PaUsE \r\n") != std::string::npos, c.pauseKept) << seen;
    EXPECT_NE(seen.find("\r\npause > nul\r\n"), std::string::npos) << seen;  // a redirected pause always stays
  }
}

TEST_F(RunBatchTest, MissingInstallationFolderRunsInAPrivateTemporaryFolder) {
  // An absolute path, because the batch's working folder is not known beforehand and is deleted
  // after the run.
  std::string where = folder_ + "\\where.txt";
  BatchPlace place = Place();
  place.installFolder = EightBitPath(Wide(folder_ + "\\not-yet").w_str());
  BatchRequest request = Named("cd> \"" + where + "\"\r\necho in temp");
  EXPECT_TRUE(RunBatch(request, place));
  EXPECT_NE(LogText().find("in temp\r\n"), std::string::npos) << LogText();
  std::string cwd = ReadWholeFile(where);
  // The file holds the folder and a CR LF, which the next line cuts off. Without this guard, a
  // missing file would make size() - 2 wrap around to a huge length.
  ASSERT_GT(cwd.size(), 2u);
  cwd.resize(cwd.size() - 2);
  // A folder of its own inside the temporary folder, not the temporary folder itself ...
  std::string temp = TempFolder();
  // One path may come with 8.3 short names and the other with long ones, so both are brought to
  // the long form before they are compared.
  char longCwd[MAX_PATH] = {}, longTemp[MAX_PATH] = {};
  GetLongPathNameA(temp.c_str(), longTemp, MAX_PATH);
  std::string parent = cwd.substr(0, cwd.find_last_of('\\'));
  GetLongPathNameA(parent.c_str(), longCwd, MAX_PATH);
  EXPECT_STRCASEEQ(longCwd, longTemp) << cwd;
  EXPECT_EQ(cwd.substr(cwd.find_last_of('\\') + 1, 5), "tvbat") << cwd;
  // ... removed afterwards, and nothing written into the shared folder.
  EXPECT_FALSE(ExistsW(cwd)) << cwd;
  // The missing installation folder is not created on the way.
  EXPECT_FALSE(ExistsW(folder_ + "\\not-yet"));
}

// TMP and TEMP both point to a folder that does not exist, as GetTempPath tries TMP first and then
// TEMP. With no installation folder either, there is no place left for the batch file.
TEST_F(RunBatchTest, NoPrivateFolderMeansNoBatchRatherThanTheSharedFolder) {
  wchar_t tmp[MAX_PATH] = {}, temp[MAX_PATH] = {};
  GetEnvironmentVariableW(L"TMP", tmp, MAX_PATH);
  GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
  std::string gone = folder_ + "\\no-such-temp";
  SetEnvironmentVariableA("TMP", gone.c_str());
  SetEnvironmentVariableA("TEMP", gone.c_str());
  BatchPlace place = Place();
  place.installFolder = EightBitPath(Wide(folder_ + "\\not-yet").w_str());
  // The result is kept so that the environment is restored before the checks run.
  bool ran = RunBatch(Named("echo x> \"" + folder_ + "\\marker.txt\""), place);
  // A buffer that is still empty means the variable was not set. Passing null removes it again,
  // where an empty string would not say the same.
  SetEnvironmentVariableW(L"TMP", tmp[0] ? tmp : nullptr);
  SetEnvironmentVariableW(L"TEMP", temp[0] ? temp : nullptr);
  EXPECT_FALSE(ran);
  EXPECT_NE(LogText().find("Unable to create batch file \""), std::string::npos) << LogText();
  // The commands write to a full path, so this file would exist if the batch had run from some
  // other folder.
  EXPECT_FALSE(ExistsW(folder_ + "\\marker.txt"));
}

TEST_F(RunBatchTest, NonAsciiFolderGivesAUtf8BatchAsciiACodePage1252One) {
  // Both the accented letter and the euro sign exist in code page 1252. UTF-8 is therefore chosen
  // because the text is not ASCII, not because 1252 lacks a character.
  UseFolder("tv-batch-Caf\xC3\xA9 \xE2\x82\xAC");
  std::string copy = TempFolder() + "\\tv-batch-seen-utf8.bat";
  // The list takes the path of a single file as well, since TearDown's delete operation handles
  // files and folders alike.
  folders_.push_back(copy);
  EXPECT_TRUE(RunBatch(Named("copy /y SETUPBAT.BAT \"" + copy + "\" >nul\r\necho x> marker.txt"), Place()));
  std::string seen = ReadWholeFile(copy);
  // Wine reports Windows 7 or later by default.
  EXPECT_EQ(seen.rfind("@chcp 65001 >nul\r\n@echo off\r\n@setlocal EnableExtensions DisableDelayedExpansion\r\n"
                       "SET InstallDir=" +
                           folder_ + "\r\n",
                       0),
            0u)
      << seen;
  // The interpreter understood the UTF-8 folder: its commands ran inside it.
  EXPECT_EQ(ReadUtf8Path(folder_ + "\\marker.txt"), "x\r\n");
  EXPECT_FALSE(ExistsW(folder_ + "\\SETUPBAT.BAT"));
}

// With blanks in the path, both the batch file and the capture file need quotes on the
// interpreter's command line. Wrong quoting would lose the output or the whole run.
TEST_F(RunBatchTest, FolderWithBlanksStillCapturesTheOutput) {
  UseFolder("tv batch with blanks");
  EXPECT_TRUE(RunBatch(Named("echo spaced"), Place()));
  EXPECT_NE(LogText().find("\r\nspaced\r\n"), std::string::npos) << LogText();
  EXPECT_FALSE(ExistsW(folder_ + "\\tv_batch.log"));
}

// An unescaped "&" would end the SET command, and a single "%" would be dropped or start a
// variable. "set InstallDir" prints the value as stored, so the log must show the folder
// unchanged.
TEST_F(RunBatchTest, FolderWithCommandCharactersIsSetWhole) {
  for (const char* name : {"tv-batch-Tom & Jerry (100%)", "tv-batch-a&b^c"}) {
    SCOPED_TRACE(name);
    UseFolder(name);
    record_.log.Open();
    EXPECT_TRUE(RunBatch(Named("set InstallDir\r\necho x> marker.txt"), Place()));
    EXPECT_NE(LogText().find("...\r\nInstallDir=" + folder_ + "\r\n"), std::string::npos) << LogText();
    EXPECT_EQ(ReadWholeFile(folder_ + "\\marker.txt"), "x\r\n");
    EXPECT_FALSE(ExistsW(folder_ + "\\SETUPBAT.BAT"));
  }
}

TEST_F(RunBatchTest, MissingInterpreterIsLoggedAndFails) {
  SetEnvironmentVariableW(L"COMSPEC", L"C:\\nowhere\\cmd.exe");
  EXPECT_FALSE(RunBatch(Named("echo x"), Place()));
  // The whole log is compared, so nothing may follow the message about the interpreter.
  EXPECT_EQ(LogText(), "\r\nRunning Pre-Installation Batch...\r\nThe CLI C:\\nowhere\\cmd.exe does not exist!\r\n");
}

std::wstring g_boxText;
// Stores the text in a global where the test can read it, because the hook is a plain function
// without a context argument.
void CatchBox(const WChar* text, const WChar*) { g_boxText = reinterpret_cast<const wchar_t*>(text); }

TEST_F(RunBatchTest, UnwritableBatchFileIsShownAndLogged) {
  // A folder with the batch file's name makes creating the file fail, whatever rights the user
  // has.
  CreateDirectoryW(reinterpret_cast<const wchar_t*>(Wide(folder_ + "\\SETUPBAT.BAT").w_str()), nullptr);
  // For its lifetime the hook receives the text in place of a real box, which would hold up the
  // test until someone closed it.
  ScopedErrorBoxHook hook(CatchBox);
  for (bool automatic : {true, false}) {
    // Cleared in each round, so an empty text afterwards means that no box came up in this one.
    g_boxText.clear();
    record_.log.Open();
    EXPECT_FALSE(RunBatch(Named("echo x"), Place(automatic)));
    std::string expected = "Unable to create batch file \"" + folder_ + "\\SETUPBAT.BAT\".\r\n\r\n";
    EXPECT_NE(LogText().find(expected), std::string::npos) << LogText();
    EXPECT_EQ(g_boxText.empty(), automatic);  // no box in automatic mode
    if (!automatic) {
      EXPECT_EQ(Utf8(String::Wide(reinterpret_cast<const WChar*>(g_boxText.c_str()))).rfind(expected, 0), 0u);
    }
  }
  RemoveDirectoryW(reinterpret_cast<const wchar_t*>(Wide(folder_ + "\\SETUPBAT.BAT").w_str()));
}

TEST_F(RunBatchTest, InterpreterThatCannotStartIsLoggedAndFails) {
  // The file exists, so the run gets past the check behind the "does not exist" message and fails
  // when the process is started.
  std::string notAProgram = folder_ + "\\not-a-program.exe";
  FileHandle file(CreateFileA(notAProgram.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  DWORD written = 0;
  WriteFile(file.Get(), "text", 4, &written, nullptr);
  // The file was opened without sharing. It has to be closed first, or the start could fail
  // because of the open handle and not because of the content.
  file.Reset();
  SetEnvironmentVariableA("COMSPEC", notAProgram.c_str());
  EXPECT_FALSE(RunBatch(Named("echo x"), Place()));
  EXPECT_NE(LogText().find("Unable to launch batch file \"" + folder_ + "\\SETUPBAT.BAT\".\r\n\r\n"), std::string::npos)
      << LogText();
  // The batch file is removed even though no interpreter ever ran it.
  EXPECT_FALSE(ExistsW(folder_ + "\\SETUPBAT.BAT"));
}

// A folder takes the name of the capture file. The run still counts as a success and the batch
// does its work, but the log gets a message in place of the output.
TEST_F(RunBatchTest, CaptureFileThatCannotBeCreatedOnlyLosesTheOutput) {
  CreateDirectoryW(reinterpret_cast<const wchar_t*>(Wide(folder_ + "\\tv_batch.log").w_str()), nullptr);
  EXPECT_TRUE(RunBatch(Named("echo ran> marker.txt\r\necho lost"), Place()));
  EXPECT_NE(LogText().find("Failed to create batch output capture file.  "), std::string::npos) << LogText();
  EXPECT_EQ(LogText().find("lost"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(folder_ + "\\marker.txt"), "ran\r\n");
  RemoveDirectoryW(reinterpret_cast<const wchar_t*>(Wide(folder_ + "\\tv_batch.log").w_str()));
}

TEST(CommandInterpreter, ComspecNamesTheSystemsInterpreter) {
  String path = FindCommandInterpreter();
  std::string text = Utf8(path);
  // Makes sure that size() - 7, the start of "cmd.exe", cannot wrap around.
  ASSERT_GT(text.size(), 8u);
  // Compared without regard to case, since Windows paths may be written either way.
  EXPECT_STRCASEEQ(text.substr(text.size() - 7).c_str(), "cmd.exe");
  EXPECT_NE(GetFileAttributesW(reinterpret_cast<const wchar_t*>(path.w_str())), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace tv
