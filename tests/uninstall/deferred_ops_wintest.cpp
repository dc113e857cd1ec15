// The deferred operations on the test prefix's files and its restart list:
// conditional deletions in both phases, reboot.dat, and the self-removal
// batch run by the real command interpreter.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "file/ScratchFolder.h"
#include "lib/file/Handles.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/SystemMessage.h"
#include "lib/registry/OwnedKey.h"
#include "lib/system/Owned.h"
#include "payload/Settings.h"
#include "support/Paths.h"
#include "uninstall/ConditionalDeletion.h"
#include "uninstall/DeferredRebootMarker.h"
#include "uninstall/ActionLog.h"
#include "uninstall/RestartOps.h"
#include "uninstall/SelfRemoval.h"

namespace tv {
namespace {

using tvtest::Exists;
using tvtest::ReadAll;
using tvtest::ScratchFolder;

// Tests build paths as std::wstring, while the code under test takes the eight-bit path form. The
// cast works because wchar_t is a 16-bit unit on Windows.
String Eight(const std::wstring& path) { return EightBitPath(reinterpret_cast<const WChar*>(path.c_str())); }
// Copies the text into a std::string before the temporary String is gone. Expected log lines and
// batch texts are put together from it.
std::string Narrow(const std::wstring& path) { return Eight(path).c_str(); }

constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";

// Splits the restart list by hand, because an empty string inside it has a meaning: entries come
// in pairs of source and destination, and an empty destination stands for a deletion. A reader
// that stops at the first empty string would lose everything after the first deletion. The result
// is flat, with sources at even indexes and destinations at odd ones. A missing key or value gives
// an empty list.
std::vector<std::wstring> PendingRenames() {
  std::vector<std::wstring> out;
  OwnedKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, key.Put())) return out;
  DWORD bytes = 0, type = 0;
  // The call without a buffer only asks for the size in bytes; the second call fetches the data.
  if (RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS) {
    std::wstring data(bytes / 2 + 1, L'\0');
    RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                     &bytes);
    data.resize(bytes / 2);
    // Drops the zero that ends the whole list, or it would count as one more empty entry. Example:
    // one deletion of "A" is stored as A,0,0,0 (8 bytes, 4 units). Without the last zero the loop
    // finds "A" at i = 1 and "" at i = 2, which is exactly one pair.
    if (!data.empty() && data.back() == 0) data.pop_back();
    size_t start = 0;
    for (size_t i = 0; i < data.size(); ++i) {
      if (data[i] == 0) {
        out.push_back(data.substr(start, i - start));
        start = i + 1;
      }
    }
    // Keeps a last entry that is stored without its closing zero.
    if (start < data.size()) out.push_back(data.substr(start));
  }
  return out;
}

// Empties the whole list, whoever wrote the entries, so that a test sees only its own. A value
// that does not exist is fine: the result of the deletion is not looked at.
void ClearPendingRenames() {
  OwnedKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_SET_VALUE, key.Put())) return;
  RegDeleteValueW(key.Get(), L"PendingFileRenameOperations");
}

bool PendingDeletionOf(const std::wstring& path) {
  std::vector<std::wstring> pending = PendingRenames();
  for (size_t i = 0; i + 1 < pending.size(); i += 2) {
    if (pending[i + 1].empty() && _wcsicmp(pending[i].c_str(), (L"\\??\\" + path).c_str()) == 0) return true;
  }
  return false;
}

// Local time, as the author of a date condition writes it.
void SetLocalDate(const std::wstring& path, int year, int month, int day, int hour) {
  // Minutes and seconds stay zero, so the given hour is exact: hour 0 is the very first moment of
  // that day.
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  FILETIME local, utc;
  SystemTimeToFileTime(&st, &local);
  // SetFileTime expects UTC, so the local time has to be converted before it is written.
  LocalFileTimeToFileTime(&local, &utc);
  const FileHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                                    nullptr));
  // Sets the last write time alone; the null pointers leave the creation and access times as they
  // are. The date tests therefore hold only if the conditions go by the last write time.
  SetFileTime(file.Get(), nullptr, nullptr, &utc);
}

// Builds one record. The file specification is relative to the folder that Run passes in, and the
// argument stays text, read as a date or a size according to the kind.
FileDeletion Deletion(const char* spec, int8_t kind, const char* argument, int8_t flags) {
  FileDeletion d;
  d.FileSpec = spec;
  d.Kind = kind;
  d.Argument = argument;
  d.Flags = flags;
  return d;
}

// The hook in the fixture is a lambda without captures, so it leaves its code here. The fixture
// sets it back to 0 for each test.
int g_corruptCode = 0;

// GoogleTest makes a new fixture object for each test, so each starts with its own folder, no
// deletion records, no options and an empty restart list. The restart list belongs to the whole
// system and not to the folder, which is why it is cleared both before and after a test.
class DeferredTest : public ::testing::Test {
 protected:
  DeferredTest() : folder_(L"deferred") {
    ClearPendingRenames();
    record_.log.Open();
    g_corruptCode = 0;
    hooks_.corrupt = [](int code) { g_corruptCode = code; };
  }
  // Takes the entries back, or the next restart would carry out deletions and moves that were only
  // meant for a test.
  ~DeferredTest() override { ClearPendingRenames(); }
  // The run works on the fixture's own members: it may remove records from deletions_ and set bits
  // in options_, and the tests read both afterwards.
  void Run(int phase) { RunConditionalDeletions(phase, Eight(folder_.Path()), deletions_, options_, hooks_, record_); }
  std::string Log() const { return record_.log.Text().c_str(); }

  ScratchFolder folder_;
  Vector<FileDeletion> deletions_;
  // Starts at 0, so a bit found after Run was set by that run.
  uint64_t options_ = 0;
  DeletionHooks hooks_;
  ActionLog record_;  // the run's, with its log open
};

// The argument names a day without a time, so whole days count: 10 March 12:00 and 11 March 0:00
// are deleted, while 9 March 23:00 stays although it is less than a day away.
TEST_F(DeferredTest, DateFromDeletesThatDayAndLaterDuringInstallation) {
  std::wstring same = folder_.Write(L"same.log", "1");
  std::wstring later = folder_.Write(L"later.log", "2");
  std::wstring earlier = folder_.Write(L"earlier.log", "3");
  std::wstring other = folder_.Write(L"other.txt", "4");
  SetLocalDate(same, 2024, 3, 10, 12);
  SetLocalDate(later, 2024, 3, 11, 0);
  SetLocalDate(earlier, 2024, 3, 9, 23);
  SetLocalDate(other, 2024, 3, 10, 12);
  // DeleteFileW refuses a read-only file, so this one goes only if the attributes are changed
  // before the deletion.
  SetFileAttributesW(same.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  deletions_.Append(Deletion("*.log", DeletionKind::kDateFrom, "3/10/2024", DeletionFlag::kDuringInstallation));
  // Its kind would delete the file under any condition, so only the phase flag can keep it here.
  deletions_.Append(Deletion("other.txt", DeletionKind::kAlways, "", DeletionFlag::kDuringUninstallation));
  Run(kDeletionPhaseInstallation);

  EXPECT_FALSE(Exists(same));  // read-only and hidden are cleared first
  EXPECT_FALSE(Exists(later));
  EXPECT_TRUE(Exists(earlier));
  EXPECT_TRUE(Exists(other));  // an uninstallation record
  const std::string log = Log();
  // The two lines are looked up one by one, because a wildcard search promises no order of the
  // files it finds.
  EXPECT_NE(log.find("Deleted file: " + Narrow(same) + "\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Deleted file: " + Narrow(later) + "\r\n"), std::string::npos) << log;
  // The last entry's line end is followed by one blank line that closes the block.
  EXPECT_EQ(log.substr(log.size() - 4), "\r\n\r\n");
  EXPECT_EQ(deletions_.Count(), 2);  // the installation keeps its records
  EXPECT_EQ(options_, 0u);
}

// The file holds 4 bytes and the limit is 4, so the condition is met at its edge. Nothing holds
// the file open, so it could be deleted at once; the flag alone sends it to the restart list.
TEST_F(DeferredTest, OnlyAtRestartNeverDeletesAtOnce) {
  std::wstring file = folder_.Write(L"free.dat", "free");
  deletions_.Append(Deletion("free.dat", DeletionKind::kSizeAtLeast, "4",
                             DeletionFlag::kOnlyAtRestart | DeletionFlag::kDuringInstallation));
  Run(kDeletionPhaseInstallation);
  EXPECT_TRUE(Exists(file));
  EXPECT_TRUE(PendingDeletionOf(file));
  EXPECT_TRUE(options_ & ScriptOptionMask(ScriptOption::kRebootNeeded));
  EXPECT_EQ(Log(), "File \"" + Narrow(file) + "\" will be deleted after rebooting.\r\n\r\n");
}

// Three records, three outcomes: 5 bytes equal 5, so now.dat is deleted; 1 byte does not, so
// small.dat stays; later.dat is put on the restart list. A record counts as completed once its
// file is deleted or listed.
TEST_F(DeferredTest, UninstallationRemovesCompletedRecordsAndSetsItsRestartMark) {
  std::wstring now = folder_.Write(L"now.dat", "12345");
  std::wstring later = folder_.Write(L"later.dat", "1");
  std::wstring small = folder_.Write(L"small.dat", "1");
  deletions_.Append(Deletion("now.dat", DeletionKind::kSizeEquals, "5", DeletionFlag::kDuringUninstallation));
  deletions_.Append(Deletion("small.dat", DeletionKind::kSizeEquals, "5", DeletionFlag::kDuringUninstallation));
  deletions_.Append(Deletion("later.dat", DeletionKind::kAlways, "",
                             DeletionFlag::kOnlyAtRestart | DeletionFlag::kDuringUninstallation));
  Run(kDeletionPhaseUninstallation);
  EXPECT_FALSE(Exists(now));
  EXPECT_TRUE(Exists(small));
  EXPECT_TRUE(PendingDeletionOf(later));
  // Compares the whole value and not one bit: the uninstallation sets its own option and leaves
  // kRebootNeeded, the installation's option, unset.
  EXPECT_EQ(options_, ScriptOptionMask(ScriptOption::kRestartAfterUninstall));
  ASSERT_EQ(deletions_.Count(), 1);  // only the record whose condition failed stays
  EXPECT_STREQ(deletions_[0].FileSpec.c_str(), "small.dat");
  EXPECT_EQ(Log(), "");  // the uninstaller logs nothing here
}

// A deletion fails with a sharing violation only while the file is really held, so a separate
// process opens each of the two files. The records differ in one flag: with kAtRestartOnFailure
// the file goes to the restart list, without it the failure is only logged.
TEST_F(DeferredTest, LockedFilesWaitForTheRestartOrAreReportedInTheLog) {
  std::string exe = tvtest::HostPath(std::string(TV_BINARY_DIR) + "/tests/file/file_test_holder.exe");
  std::wstring holderExe(exe.begin(), exe.end());
  if (!Exists(holderExe)) GTEST_SKIP() << "file_test_holder.exe is not built";
  std::wstring retry = folder_ / L"retry.dat";
  std::wstring plain = folder_ / L"plain.dat";
  std::vector<OwnedProcess> holders;
  for (const std::wstring& path : {retry, plain}) {
    // Each path is quoted because it may hold blanks. The string is not const, since
    // CreateProcessW may write to the command line it is given.
    std::wstring command = L"\"" + holderExe + L"\" \"" + path + L"\" \"" + path + L".ready\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    const OwnedProcess thread(pi.hThread);
    holders.emplace_back(pi.hProcess);
    // Waits at most 300 times 50 ms, which is 15 s, for the holder to report by its ".ready" file.
    // Without the wait the run could come first and delete a file that is not held yet.
    for (int i = 0; i < 300 && !Exists(path + L".ready"); ++i) Sleep(50);
    DeleteFileW((path + L".ready").c_str());
  }
  deletions_.Append(Deletion("retry.dat", DeletionKind::kAlways, "",
                             DeletionFlag::kAtRestartOnFailure | DeletionFlag::kDuringInstallation));
  deletions_.Append(Deletion("plain.dat", DeletionKind::kAlways, "", DeletionFlag::kDuringInstallation));
  Run(kDeletionPhaseInstallation);
  // The system's message depends on its language, so the expected text comes from the same
  // function and is not written out here.
  const std::string busy = FileSystemErrorText(ERROR_SHARING_VIOLATION).c_str();
  EXPECT_EQ(Log(), "File \"" + Narrow(retry) + "\" will be deleted after rebooting: " + busy + "\r\n" +
                       "Failed to delete file \"" + Narrow(plain) + "\": " + busy + "\r\n\r\n");
  EXPECT_TRUE(PendingDeletionOf(retry));
  EXPECT_FALSE(PendingDeletionOf(plain));
  EXPECT_TRUE(options_ & ScriptOptionMask(ScriptOption::kRebootNeeded));
  // The holders are told to stop by a ".release" file next to each held file. This has to come
  // before the waits below, or each of them would run into its 10 s limit.
  for (const std::wstring& path : {retry, plain}) {
    const FileHandle release(CreateFileW((path + L".release").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                         nullptr));
  }
  for (const OwnedProcess& holder : holders) WaitForSingleObject(holder.Get(), 10000);
}

// Text that is no date must not count as a condition that is merely not met: the hook receives
// code 65. The test's hook returns, so the run goes on after it, and the file must still be there.
TEST_F(DeferredTest, DateArgumentThatIsNoDateIsCorruption) {
  folder_.Write(L"x.dat", "x");
  deletions_.Append(Deletion("x.dat", DeletionKind::kDateEquals, "not a date", DeletionFlag::kDuringInstallation));
  Run(kDeletionPhaseInstallation);
  EXPECT_EQ(g_corruptCode, 65);
  EXPECT_TRUE(Exists(folder_ / L"x.dat"));
}

// The marker is an empty file that is itself on the list of deletions for the restart. As long as
// it exists, the restart has not taken place.
TEST_F(DeferredTest, RebootMarkerExistsUntilTheRestart) {
  ASSERT_TRUE(CreateRebootMarker(Eight(folder_.Path())));
  std::wstring marker = folder_ / L"reboot.dat";
  EXPECT_TRUE(Exists(marker));
  EXPECT_EQ(ReadAll(marker), "");
  EXPECT_TRUE(PendingDeletionOf(marker));
}

TEST_F(DeferredTest, RestartMovesNeedADestination) {
  std::wstring source = folder_.Write(L"new.tmp", "n");
  std::wstring target = folder_ / L"target.dll";
  // An empty destination in the restart list means a deletion, so a move without a target would
  // destroy its source; it has to be refused. The count of 2 below shows that this call added
  // nothing.
  EXPECT_FALSE(MoveAtRestart(Eight(source), String()));
  ASSERT_TRUE(MoveAtRestart(Eight(source), Eight(target)));
  // Has to be read before PendingRenames, whose system calls may replace the last error.
  EXPECT_EQ(GetLastError(), 170u);
  std::vector<std::wstring> pending = PendingRenames();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(_wcsicmp(pending[0].c_str(), (L"\\??\\" + source).c_str()), 0);
  // The "!" before the destination tells the system to replace a file that already exists there.
  EXPECT_EQ(_wcsicmp(pending[1].c_str(), (L"!\\??\\" + target).c_str()), 0);
}

// Writes two batches for the same program and runs only the first, so the test sees both that
// their folders differ and that one run leaves nothing of its own behind.
TEST(SelfRemovalBatchTest, EachBatchGetsItsOwnFolderAndRemovesEverything) {
  ScratchFolder install(L"selfremoval");
  std::wstring sub = install / L"Un";
  CreateDirectoryW(sub.c_str(), nullptr);
  CreateDirectoryW((sub + L"\\Data").c_str(), nullptr);
  std::wstring program = install.Write(L"Un\\Data\\Uninstall.exe", "not really a program");
  String programW = String::Wide(reinterpret_cast<const WChar*>(program.c_str()));

  String first = WriteSelfRemovalBatch(programW, Eight(install.Path()), "Un\\Data");
  String second = WriteSelfRemovalBatch(programW, Eight(install.Path()), "Un\\Data");
  ASSERT_FALSE(first.IsEmpty());
  ASSERT_FALSE(second.IsEmpty());
  std::wstring batch(reinterpret_cast<const wchar_t*>(first.w_str()), first.Chars());
  std::wstring other(reinterpret_cast<const wchar_t*>(second.w_str()), second.Chars());
  std::wstring batchFolder = batch.substr(0, batch.rfind(L'\\'));
  std::wstring otherFolder = other.substr(0, other.rfind(L'\\'));
  EXPECT_NE(batchFolder, otherFolder);
  EXPECT_EQ(batch.substr(batch.rfind(L'\\') + 1), L"delunins.bat");
  const std::string text = ReadAll(batch);
  const std::string p = Narrow(program), i = Narrow(install.Path());
  // The order of the lines matters. A running program cannot be deleted, so "del" repeats until it
  // is gone; CHOICE then waits 3 s. "rd" removes only empty folders, so Un\Data goes before Un and
  // Un before the installation folder. The batch deletes itself last, as nothing after that line
  // could be read.
  EXPECT_EQ(text, "@chcp 1252 >nul\r\n@setlocal EnableExtensions DisableDelayedExpansion\r\n:Repeat\r\ndel \"" + p +
                      "\"\r\nif exist \"" + p + "\" goto Repeat\r\nCHOICE /T 3 /D Y\r\nrd \"" + i +
                      "\\Un\\Data\"\r\nrd \"" + i + "\\Un\"\r\nrd \"" + i + "\"\r\ndel \"" + Narrow(batch) + "\"\r\n");

  // The real command interpreter runs it from the temporary folder.
  wchar_t temp[MAX_PATH + 1];
  // Serves as the interpreter's current folder. Windows does not remove a folder that is some
  // process's current one, so it must be neither an installation folder nor the batch's own.
  GetTempPathW(MAX_PATH + 1, temp);
  String arguments = SelfRemovalArguments(first, String::Wide(reinterpret_cast<const WChar*>(batchFolder.c_str())));
  std::wstring command =
      L"cmd.exe " + std::wstring(reinterpret_cast<const wchar_t*>(arguments.w_str()), arguments.Chars());
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, temp, &si,
                             &pi));
  const OwnedProcess process(pi.hProcess), thread(pi.hThread);
  EXPECT_EQ(WaitForSingleObject(process.Get(), 30000), WAIT_OBJECT_0);
  EXPECT_FALSE(Exists(program));
  EXPECT_FALSE(Exists(sub));
  EXPECT_FALSE(Exists(install.Path()));
  EXPECT_FALSE(Exists(batch));
  // The batch cannot remove the folder it lies in; the "rd" in the arguments does so after the
  // batch has ended.
  EXPECT_FALSE(Exists(batchFolder));
  // The second batch never ran, so its folder is removed here.
  tvtest::RemoveAll(otherFolder);
}

// Installation folders named as a user may name them, each removed by its
// own batch run by the real interpreter. Delayed expansion is on (/V:ON, as a
// machine's registry can set it for every cmd.exe; Wine's interpreter does
// not read that setting), so a "!" would be lost without the batch's own
// mode line. Names beyond ASCII make a UTF-8 batch behind "chcp 65001", which
// Wine's interpreter cannot run (it reads the batch in the OEM code page
// whatever the chcp line says); their text is checked on the host.
TEST(SelfRemovalBatchTest, FolderNamesTheInterpreterWouldReadAsCommandsAreRemoved) {
  // Unquoted or not doubled, these would change the path: %OS% becomes a variable's value, "%%"
  // shrinks to "%", "&" starts a new command, "^" escapes what follows, and ";" or "," separates
  // arguments.
  const wchar_t* const names[] = {
      L"Q %OS% y", L"a%%b", L"Tom & Jerry", L"ends in^", L"Hi!there!", L"App (x86)", L"a;b,c", L"two  blanks",
  };
  // Holds what belongs to one name until the second loop has checked it. The folder sits behind a
  // pointer, so a Run can move into the vector while the ScratchFolder object stays where it is.
  struct Run {
    std::unique_ptr<ScratchFolder> install;
    std::wstring program, batch, batchFolder;
    OwnedProcess process;
  };
  std::vector<Run> runs;
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  for (const wchar_t* name : names) {
    Run run;
    run.install = std::make_unique<ScratchFolder>(name);
    CreateDirectoryW((*run.install / L"Un").c_str(), nullptr);
    run.program = run.install->Write(L"Un\\Uninstall.exe", "not really a program");
    String batch = WriteSelfRemovalBatch(String::Wide(reinterpret_cast<const WChar*>(run.program.c_str())),
                                         Eight(run.install->Path()), "Un");
    ASSERT_FALSE(batch.IsEmpty()) << Narrow(run.install->Path());
    run.batch.assign(reinterpret_cast<const wchar_t*>(batch.w_str()), batch.Chars());
    run.batchFolder = run.batch.substr(0, run.batch.rfind(L'\\'));
    String arguments =
        SelfRemovalArguments(batch, String::Wide(reinterpret_cast<const WChar*>(run.batchFolder.c_str())));
    // "/V:ON" has to stand before the arguments, which begin with "/c": the interpreter takes
    // everything after "/c" as the command.
    std::wstring command =
        L"cmd.exe /V:ON " + std::wstring(reinterpret_cast<const wchar_t*>(arguments.w_str()), arguments.Chars());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, temp, &si,
                               &pi));
    const OwnedProcess thread(pi.hThread);
    run.process.Reset(pi.hProcess);
    runs.push_back(std::move(run));
  }
  // Each batch waits 3 s before its "rd" lines: they run side by side.
  for (Run& run : runs) {
    const std::string folder = Narrow(run.install->Path());
    // The time limit is well above the 3 s pause, and a batch stuck in its Repeat loop fails the
    // test here instead of blocking it.
    EXPECT_EQ(WaitForSingleObject(run.process.Get(), 30000), WAIT_OBJECT_0) << folder;
    run.process.Reset();
    EXPECT_FALSE(Exists(run.program)) << folder;
    EXPECT_FALSE(Exists(*run.install / L"Un")) << folder;
    EXPECT_FALSE(Exists(run.install->Path())) << folder;
    EXPECT_FALSE(Exists(run.batch)) << folder;
    EXPECT_FALSE(Exists(run.batchFolder)) << folder;
  }
}

// A temporary folder whose name holds "&" but no blank, as the profile of a
// user named "Tom&Jerry" has: the batch is still started as one command, and
// its private folder goes with it.
TEST(SelfRemovalBatchTest, TemporaryFolderWithCommandCharactersIsRemovedToo) {
  ScratchFolder temp(L"Tom&Jerry");
  ScratchFolder install(L"app");
  std::wstring program = install.Write(L"Uninstall.exe", "not really a program");
  wchar_t saved[MAX_PATH + 1] = {};
  const DWORD savedLength = GetEnvironmentVariableW(L"TMP", saved, MAX_PATH + 1);
  // Windows looks at TMP first when it is asked for the temporary folder, so this alone moves the
  // batch's folder.
  SetEnvironmentVariableW(L"TMP", temp.Path().c_str());
  String batch =
      WriteSelfRemovalBatch(String::Wide(reinterpret_cast<const WChar*>(program.c_str())), Eight(install.Path()), "");
  // Restored before the first ASSERT, which would leave the function on failure and pass the
  // changed variable on to later tests. A length of 0 means that it was not set, and the null
  // pointer removes it again.
  SetEnvironmentVariableW(L"TMP", savedLength ? saved : nullptr);
  ASSERT_FALSE(batch.IsEmpty());
  std::wstring batchPath(reinterpret_cast<const wchar_t*>(batch.w_str()), batch.Chars());
  // Searching from position 0 only tests whether the path begins with the folder. It shows that
  // the changed variable took effect; otherwise the test would prove nothing about the "&".
  ASSERT_EQ(batchPath.rfind(temp.Path(), 0), 0u) << Narrow(batchPath);
  std::wstring batchFolder = batchPath.substr(0, batchPath.rfind(L'\\'));
  String arguments = SelfRemovalArguments(batch, String::Wide(reinterpret_cast<const WChar*>(batchFolder.c_str())));
  std::wstring command =
      L"cmd.exe " + std::wstring(reinterpret_cast<const wchar_t*>(arguments.w_str()), arguments.Chars());
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                             temp.Path().c_str(), &si, &pi));
  const OwnedProcess process(pi.hProcess), thread(pi.hThread);
  EXPECT_EQ(WaitForSingleObject(process.Get(), 30000), WAIT_OBJECT_0);
  EXPECT_FALSE(Exists(program));
  EXPECT_FALSE(Exists(install.Path()));
  EXPECT_FALSE(Exists(batchPath));
  EXPECT_FALSE(Exists(batchFolder)) << Narrow(batchFolder);
}

}  // namespace
}  // namespace tv
