// Installing records on the real file system and registry of the test
// prefix: dates, attributes, folders, the existence conditions, the version
// rule with DLLs carrying version resources, locked targets and the
// replacement at the next restart.
#include <gtest/gtest.h>
#include <windows.h>

#include <aclapi.h>

#include <string>

#include "file/ScratchFolder.h"
#include "install/FileInstall.h"
#include "install/FileInstallDecision.h"
#include "install/FolderRights.h"
#include "install/VersionResource.h"
#include "lib/file/Handles.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/SystemMessage.h"
#include "lib/registry/OwnedKey.h"
#include "lib/system/Owned.h"
#include "payload/Settings.h"
#include "support/Paths.h"
#include "uninstall/DeferredRenames.h"
#include "uninstall/ActionLog.h"

namespace tv {
namespace {

using tvtest::Exists;
using tvtest::ReadAll;
using tvtest::ScratchFolder;

// The text lookup handed to the install context. It answers with the number itself, so an expected
// message such as "Text 31" shows which language text was asked for, whatever the real wording is.
String Text(int number) {
  String text;
  text.Format("Text %d", number);
  return text;
}

// Converts a wide path to the eight-bit form the installer's functions take. The cast relies on
// wchar_t being 16 bits wide, as it is on Windows.
String Eight(const std::wstring& path) { return EightBitPath(reinterpret_cast<const WChar*>(path.c_str())); }

// Widens the path one byte at a time, which is right only while the build folder's path is plain
// ASCII.
std::wstring BuildFile(const std::string& name) {
  std::string path = tvtest::HostPath(std::string(TV_BINARY_DIR) + "/tests/install/" + name);
  return std::wstring(path.begin(), path.end());
}

// The structure starts zeroed, so if the attributes cannot be read the result is a zero time,
// which matches none of the dates the tests expect.
FILETIME LastWrite(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

// Converts without a time zone step. Comparing its result with a file's stored time therefore
// checks that the record's date was taken as UTC.
FILETIME UtcTime(int year, int month, int day, int hour, int minute, int second) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(year);
  st.wMonth = static_cast<WORD>(month);
  st.wDay = static_cast<WORD>(day);
  st.wHour = static_cast<WORD>(hour);
  st.wMinute = static_cast<WORD>(minute);
  st.wSecond = static_cast<WORD>(second);
  FILETIME ft{};
  SystemTimeToFileTime(&st, &ft);
  return ft;
}

// Asks only for the right to write attributes, since no data is touched. The two null pointers
// leave the creation and access times as they are.
void SetLastWrite(const std::wstring& path, const FILETIME& time) {
  FileHandle h(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  SetFileTime(h.Get(), nullptr, nullptr, &time);
}

// The PendingFileRenameOperations texts, empty ones included.
std::vector<std::wstring> PendingRenames() {
  std::vector<std::wstring> out;
  OwnedKey key;
  // A nonzero result is a failure to open the key; the caller then sees an empty list.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ, key.Put()))
    return out;
  DWORD bytes = 0;
  DWORD type = 0;
  if (RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS) {
    // One character more than the reported size, so the buffer has room even when the value is
    // empty.
    std::wstring data(bytes / 2 + 1, L'\0');
    RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                     &bytes);
    data.resize(bytes / 2);
    // The value ends with one null for its last text and one more for the whole list. Dropping the
    // latter keeps it from being read as a further, empty entry.
    if (!data.empty() && data.back() == 0) data.pop_back();
    size_t start = 0;
    // Splits by hand because an empty text is a real entry here: it stands in the destination
    // place when a file is to be deleted. "A\0\0" gives "A" and "", and "A\0B\0" gives "A" and
    // "B". The extra round at i == data.size() picks up a last text without a null, but adds
    // nothing when no characters remain.
    for (size_t i = 0; i <= data.size(); ++i) {
      if (i == data.size() || data[i] == 0) {
        if (i < data.size() || start < i) out.push_back(data.substr(start, i - start));
        start = i + 1;
      }
    }
  }
  return out;
}

// The value belongs to the whole system, not to one test. Tests that count its entries call this
// first, or moves left by an earlier run would be counted too.
void ClearPendingRenames() {
  OwnedKey key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_SET_VALUE,
                    key.Put()))
    return;
  RegDeleteValueW(key.Get(), L"PendingFileRenameOperations");
}

// The access a file's own list grants the well-known group Everyone in
// allowing entries (0 when none names it); false when the list is unreadable.
bool EveryoneAccess(const std::wstring& path, ACCESS_MASK& granted) {
  granted = 0;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  BYTE everyone[SECURITY_MAX_SID_SIZE];
  DWORD size = sizeof(everyone);
  CreateWellKnownSid(WinWorldSid, nullptr, everyone, &size);
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) continue;
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    // The cast below is valid only for this entry type; denying entries and other kinds have to be
    // passed over before it.
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) continue;
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    // SidStart is the first part of the SID, which lies inside the entry itself, so its address
    // serves as the SID pointer. Rights from several entries for the group are combined.
    if (EqualSid(const_cast<DWORD*>(&allowed->SidStart), everyone)) granted |= allowed->Mask;
  }
  // The access list lies inside this one allocation, so it may be freed only after the loop has
  // finished with it.
  LocalFree(descriptor);
  return true;
}

// Changes A to Z alone, independent of the locale. Used to form the lower-case keys of the
// installed set and to compare paths without regard to case.
std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  return text;
}

// A second process holding a file open without sharing.
class Holder {
 public:
  // Starts the helper with the target and the name of a ready file, then waits for that file to
  // appear. Only then is Started() true, so a test that checks it knows the lock is in place
  // before it installs.
  explicit Holder(const std::wstring& path) : path_(path) {
    std::wstring ready = path + L".ready";
    std::string exe = tvtest::HostPath(std::string(TV_BINARY_DIR) + "/tests/file/file_test_holder.exe");
    // Both paths are quoted because they may contain blanks. The string must be a writable one, as
    // CreateProcessW may change its command line buffer.
    std::wstring command = L"\"" + std::wstring(exe.begin(), exe.end()) + L"\" \"" + path + L"\" \"" + ready + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    process_.Reset(pi.hProcess);
    thread_.Reset(pi.hThread);
    // Polls for at most 300 rounds of 50 ms, about 15 seconds, so a helper that hangs fails the
    // test instead of blocking it.
    for (int i = 0; started_ && i < 300 && !Exists(ready); ++i) Sleep(50);
    started_ = started_ && Exists(ready);
    // Removed at once, so that a test counting the files in the folder finds only the target.
    DeleteFileW(ready.c_str());
  }
  // Ends the lock: the release file is created, and the helper gets up to 10 seconds to exit. The
  // release file is deleted after the wait, since deleting it earlier could hide it from the
  // helper.
  ~Holder() {
    FileHandle release(CreateFileW((path_ + L".release").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                   nullptr));
    // The file was opened without sharing, so the handle is closed before the wait to leave it
    // accessible to the helper.
    release.Reset();
    if (process_) WaitForSingleObject(process_.Get(), 10000);
    DeleteFileW((path_ + L".release").c_str());
  }
  bool Started() const { return started_; }

 private:
  std::wstring path_;
  OwnedProcess process_;
  OwnedProcess thread_;
  bool started_ = false;
};

// Runs single records through InstallRecordAt and keeps what it reports. The context holds
// pointers to the fixture's members, so a change a test makes to options_ applies to the next
// Install, and an option the installer sets can be read back from there. The lists, log and
// failure texts gather over all Install calls of one test, which is why expected values often
// cover several of them.
class FileRulesTest : public ::testing::Test {
 protected:
  FileRulesTest() : folder_(L"filerules") {
    record_.log.Open();
    context_.scriptOptions = &options_;
    context_.installFolder = Eight(folder_.Path());
    context_.lists = &lists_;
    context_.uninstall = &uninstall_;
    context_.text = Text;
    context_.actionLog = &record_;
  }

  // Builds a record whose data pointer refers to data_, not to a copy of its own. The next call
  // replaces those bytes, so a record must be installed, or built again, before another is made.
  FileRecord Record(int32_t kind, const std::string& data, FileStamp date = {2021, 5, 6, 7, 8, 10}) {
    data_ = data;
    FileRecord record;
    record.name = "app\\data.bin";
    record.kind = kind;
    record.date = date;
    record.data = reinterpret_cast<const uint8_t*>(data_.data());
    record.dataSize = static_cast<int32_t>(data_.size());
    return record;
  }
  // The target is given separately, so the record's own name and destination do not decide where
  // the bytes go.
  void Install(const FileRecord& record, const std::wstring& target) {
    InstallRecordAt(record, Eight(target), context_);
  }
  std::string Log() const { return record_.log.Text().c_str(); }
  std::string Summary() const { return record_.failures.c_str(); }
  // Looks the target up in lower case, the form in which the set holds its paths.
  bool Installed(const std::wstring& target) const {
    return lists_.installedSet.Contains(String(Eight(Lower(target)).c_str()));
  }

  ScratchFolder folder_;
  uint64_t options_ = 0;
  FileInstallLists lists_;
  UninstallData uninstall_;
  FileInstallContext context_;
  ActionLog record_;  // the run's, with its log open
  std::string data_;
};

TEST_F(FileRulesTest, WritesBytesUtcDateAndAttributesIntoNewFolders) {
  std::wstring target = folder_ / L"sub\\deeper\\data.bin";
  FileRecord record = Record(FileKind::kInstallFolder, "payload bytes");
  record.destination = "sub\\deeper\\";
  record.attributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE;
  Install(record, target);

  EXPECT_EQ(ReadAll(target), "payload bytes");
  // The same numbers as the record's default date, read as UTC; a shift by the local time zone
  // would make the comparison fail.
  FILETIME expected = UtcTime(2021, 5, 6, 7, 8, 10);
  FILETIME actual = LastWrite(target);
  EXPECT_EQ(CompareFileTime(&expected, &actual), 0);
  EXPECT_EQ(GetFileAttributesW(target.c_str()), DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_TRUE(Installed(target));
  // Both new folders, outer first, then the file; no log line for kind 0.
  ASSERT_EQ(uninstall_.items.Count(), 3);
  // A leading "~" marks a folder in the uninstall list; files are listed by their bare path.
  EXPECT_STREQ(uninstall_.items[0].c_str(), ("~" + std::string(Eight(folder_ / L"sub").c_str())).c_str());
  EXPECT_STREQ(uninstall_.items[1].c_str(), ("~" + std::string(Eight(folder_ / L"sub\\deeper").c_str())).c_str());
  EXPECT_STREQ(uninstall_.items[2].c_str(), Eight(target).c_str());
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(Summary(), "");

  // A second record into the same folder creates nothing more.
  Install(Record(FileKind::kInstallFolder, ""), folder_ / L"sub\\deeper\\empty.bin");
  EXPECT_EQ(uninstall_.items.Count(), 4);
}

TEST_F(FileRulesTest, EmptyRecordMakesEmptyFileWithItsDateAndPlainArchiveNeedsNoAttributeCall) {
  std::wstring target = folder_ / L"empty.txt";
  FileRecord record = Record(FileKind::kInstallFolder, "", {2019, 12, 31, 23, 59, 58});
  record.attributes = FILE_ATTRIBUTE_ARCHIVE;
  Install(record, target);
  EXPECT_TRUE(Exists(target));
  EXPECT_EQ(ReadAll(target), "");
  FILETIME expected = UtcTime(2019, 12, 31, 23, 59, 58);
  FILETIME actual = LastWrite(target);
  EXPECT_EQ(CompareFileTime(&expected, &actual), 0);
  // The prediction the writer relies on: a created file has the archive attribute alone.
  EXPECT_EQ(GetFileAttributesW(target.c_str()), DWORD(FILE_ATTRIBUTE_ARCHIVE));
}

TEST_F(FileRulesTest, RecordDayWithoutTimeIsNoDate) {
  // Over an existing later file, a kind 1 record whose date has no time is
  // not compared (it replaces), and the file keeps the time of its writing.
  std::wstring target = folder_.Write(L"shared.dat", "old");
  SetLastWrite(target, UtcTime(2030, 1, 1, 0, 0, 0));
  // The hour of -1 is what says that the date has no time.
  Install(Record(FileKind::kShared, "new", {2001, 2, 3, -1, 0, 0}), target);
  EXPECT_EQ(ReadAll(target), "new");
  FILETIME written = LastWrite(target);
  SYSTEMTIME utc{};
  FileTimeToSystemTime(&written, &utc);
  // Not 2001: the record's day was not stamped on the file. Not 2030: the old file's time did not
  // survive the replacement either.
  EXPECT_NE(utc.wYear, 2001);
  EXPECT_NE(utc.wYear, 2030);
  EXPECT_EQ(Log(), std::string(Eight(target).c_str()) + " is out of date and will be replaced.\r\n");
}

TEST_F(FileRulesTest, ExistenceConditions) {
  std::wstring missing = folder_ / L"missing.ini";
  FileRecord onlyIfExists = Record(FileKind::kInstallFolder, "new");
  onlyIfExists.flags = FileFlag::kOnlyIfExists;
  Install(onlyIfExists, missing);
  EXPECT_FALSE(Exists(missing));

  std::wstring present = folder_.Write(L"present.ini", "user settings");
  FileRecord onlyIfMissing = Record(FileKind::kInstallFolder, "defaults");
  onlyIfMissing.flags = FileFlag::kOnlyIfMissing;
  Install(onlyIfMissing, present);
  EXPECT_EQ(ReadAll(present), "user settings");

  // Kind 1 is no installation-folder kind: the existing file is not the product's to remove.
  std::wstring shared = folder_.Write(L"shared.ini", "shared settings");
  FileRecord sharedRecord = Record(FileKind::kShared, "defaults");
  sharedRecord.flags = FileFlag::kOnlyIfMissing;
  Install(sharedRecord, shared);
  EXPECT_EQ(ReadAll(shared), "shared settings");

  std::wstring newer = folder_.Write(L"newer.dat", "newer");
  // Later than the record's default date in 2021, so the first attempt is refused. The second uses
  // the same record with a date in 2031 and goes through.
  SetLastWrite(newer, UtcTime(2030, 1, 1, 0, 0, 0));
  FileRecord notIfNewer = Record(FileKind::kInstallFolder, "older");
  notIfNewer.flags = FileFlag::kNotIfNewer;
  Install(notIfNewer, newer);
  EXPECT_EQ(ReadAll(newer), "newer");
  notIfNewer.date = {2031, 1, 1, 0, 0, 0};
  Install(notIfNewer, newer);
  EXPECT_EQ(ReadAll(newer), "older");

  const std::string m = Eight(missing).c_str(), p = Eight(present).c_str(), s = Eight(shared).c_str(),
                    n = Eight(newer).c_str();
  // Four refusals give four lines in the order of the calls. The final write of newer.dat adds
  // none, as a kind 0 file is not logged without the option for it.
  EXPECT_EQ(Log(), m + " was not installed because it does not already exist.\r\n" + p +
                       " was not installed because it already exists.\r\n" + s +
                       " was not installed because it already exists.\r\n" + n +
                       " was not installed because the existing file is newer.\r\n");
  // present.ini (kind 0) twice: skipped, then never written; newer.dat twice: skipped, then written.
  ASSERT_EQ(uninstall_.items.Count(), 3);
  EXPECT_STREQ(uninstall_.items[0].c_str(), p.c_str());
  EXPECT_STREQ(uninstall_.items[1].c_str(), n.c_str());
  EXPECT_STREQ(uninstall_.items[2].c_str(), n.c_str());
}

TEST(VersionResourceTest, ReadsFileVersionOfTheFirstTranslation) {
  EXPECT_STREQ(FileVersionText(Eight(BuildFile("filerules_v1_0.dll"))).c_str(), "1.0");
  EXPECT_STREQ(FileVersionText(Eight(BuildFile("filerules_v2_0.dll"))).c_str(), "2.0");
  EXPECT_STREQ(FileVersionText(Eight(BuildFile("filerules_vcomma.dll"))).c_str(), "1.2.3.4");
  // A DLL without a version text and a path that does not exist give the same empty answer, so
  // callers cannot tell the two apart by it.
  EXPECT_STREQ(FileVersionText(Eight(BuildFile("filerules_noversion.dll"))).c_str(), "");
  EXPECT_STREQ(FileVersionText("Z:\\no\\such\\file.dll").c_str(), "");
}

TEST_F(FileRulesTest, VersionRuleWithVersionResources) {
  const std::string v2 = ReadAll(BuildFile("filerules_v2_0.dll"));
  const std::string v3 = ReadAll(BuildFile("filerules_v3_0.dll"));
  // If both files were empty, a kept target and a replaced one would look the same and the checks
  // below would prove nothing.
  ASSERT_FALSE(v2.empty());
  ASSERT_FALSE(v3.empty());
  // Puts the version 2.0 DLL in place as the existing file. The time is set after the write, since
  // writing would stamp the file with the current time.
  auto place = [&](const wchar_t* name, const FILETIME& time) {
    std::wstring path = folder_.Write(name, v2);
    SetLastWrite(path, time);
    return path;
  };
  const FILETIME existingTime = UtcTime(2022, 1, 1, 0, 0, 0);

  // Kind 9, same version: kept, and still the product's to remove.
  std::wstring same = place(L"same.dll", existingTime);
  // The record's date is a year later than the file's, yet the file is kept: a version that is not
  // newer settles the matter before the date counts.
  FileRecord record = Record(FileKind::kVersioned, v3, {2023, 1, 1, 0, 0, 0});
  record.label = "2.0";
  Install(record, same);
  EXPECT_EQ(ReadAll(same), v2);

  // Kind 6, newer version but the same date: kept by the date.
  std::wstring sameDate = place(L"samedate.dll", existingTime);
  // One second later than the existing file still counts as the same date, so the newer version
  // alone does not bring a replacement.
  record = Record(FileKind::kSystemShared, v3, {2022, 1, 1, 0, 0, 1});
  record.label = "3.0";
  Install(record, sameDate);
  EXPECT_EQ(ReadAll(sameDate), v2);

  // Kind 7, newer version and date: replaced, and a COM server either way.
  std::wstring newer = place(L"newer.dll", existingTime);
  record = Record(FileKind::kComServer, v3, {2023, 1, 1, 0, 0, 0});
  record.label = "3.0";
  Install(record, newer);
  EXPECT_EQ(ReadAll(newer), v3);

  // Kind 7 up to date: not written, still registered and counted.
  std::wstring upToDate = place(L"uptodate.dll", existingTime);
  // Reuses the previous record with its 2023 date and changes only the label, so the equal version
  // is the sole reason to keep the file.
  record.label = "2.0";
  Install(record, upToDate);
  EXPECT_EQ(ReadAll(upToDate), v2);

  const std::string a = Eight(same).c_str(), b = Eight(sameDate).c_str(), c = Eight(newer).c_str(),
                    d = Eight(upToDate).c_str();
  EXPECT_EQ(Log(), a + " was not installed because its version (2.0) is not newer than 2.0\r\n" + b +
                       " was not installed because its date (2022/01/01 00:00:01) is not newer than "
                       "2022/01/01 00:00:00.\r\n" +
                       c +
                       " needs replacement because its version (3.0) is newer than 2.0 and its date "
                       "(2023/01/01 00:00:00) is newer than 2022/01/01 00:00:00\r\n" +
                       d + " was not installed because its version (2.0) is not newer than 2.0\r\n");
  // Only the kind 9 file is on the uninstall list. The kind 6 and 7 files go to the shared files
  // instead, whether or not they were written.
  ASSERT_EQ(uninstall_.items.Count(), 1);
  EXPECT_STREQ(uninstall_.items[0].c_str(), a.c_str());
  ASSERT_EQ(lists_.comServers.Count(), 2);
  EXPECT_STREQ(lists_.comServers[1].c_str(), d.c_str());
  ASSERT_EQ(lists_.sharedFiles.Count(), 3);
  // The character after the path tells the entries apart: a blank for the kind 6 file, "^" for the
  // kind 7 one.
  EXPECT_STREQ(lists_.sharedFiles[0].c_str(), (b + " ").c_str());
  EXPECT_STREQ(lists_.sharedFiles[2].c_str(), (d + "^").c_str());
  // This set records what was actually written, so a COM server that was kept is registered but
  // absent here.
  EXPECT_TRUE(Installed(newer));
  EXPECT_FALSE(Installed(upToDate));
}

TEST_F(FileRulesTest, LockedExistingTargetIsReplacedAtRestart) {
  ClearPendingRenames();
  std::wstring target = folder_ / L"locked.dll";
  Holder holder(target);
  ASSERT_TRUE(holder.Started());
  // The helper has only just created the target, so a date in 2035 is surely newer and the rule
  // asks for a replacement that the lock then prevents.
  FileRecord record = Record(FileKind::kSystemShared, "new library", {2035, 1, 1, 0, 0, 0});
  Install(record, target);

  // The options double as a result: the installer sets this bit in them when a restart is needed.
  EXPECT_TRUE(options_ & ScriptOptionMask(ScriptOption::kRebootNeeded));
  EXPECT_FALSE(Installed(target));
  EXPECT_EQ(Summary(), "");
  // The temporary file waits beside the target with the record's bytes and date.
  std::vector<std::wstring> pending = PendingRenames();
  // One move takes two entries, the source and then the destination.
  ASSERT_EQ(pending.size(), 2u);
  std::wstring temporary = pending[0].substr(pending[0].find(L':') - 1);
  // The leading "!" tells the system that the move may replace an existing file.
  EXPECT_EQ(Lower(pending[1]), Lower(L"!\\??\\" + target));
  EXPECT_EQ(Lower(temporary.substr(0, temporary.rfind(L'\\'))), Lower(folder_.Path()));
  EXPECT_EQ(ReadAll(temporary), "new library");
  FILETIME expected = UtcTime(2035, 1, 1, 0, 0, 0);
  FILETIME actual = LastWrite(temporary);
  EXPECT_EQ(CompareFileTime(&expected, &actual), 0);
  // Nobody but those the folder lets in may rewrite it before the restart.
  ACCESS_MASK everyone = 0;
  ASSERT_TRUE(EveryoneAccess(temporary, everyone));
  // The right to change the access list or the owner counts as well, since whoever has either can
  // give himself the right to write.
  const ACCESS_MASK rewriting = GENERIC_ALL | GENERIC_WRITE | FILE_WRITE_DATA | WRITE_DAC | WRITE_OWNER;
  EXPECT_EQ(everyone & rewriting, ACCESS_MASK{0}) << std::hex << everyone;

  const std::string t = Eight(target).c_str(), tmp = Eight(temporary).c_str();
  const std::string log = Log();
  // The existing file's own date is the moment the test ran, so the line is compared only up to
  // that point.
  EXPECT_NE(log.find(t + " needs replacement because its date (2035/01/01 00:00:00) is newer than "),
            std::string::npos);
  const std::string block = "\r\nText 31 " + t + "\r\n";
  const size_t at = log.find(block);
  ASSERT_NE(at, std::string::npos) << log;
  const std::string tail = "\r\n\r\n\"" + t +
                           "\" was successfully registered for replacement.\r\nTemporary file is \"" + tmp +
                           "\"\r\nReboot will be required.\r\n\r\n";
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail);

  // Cleaning the restart list with the file among this run's files takes the
  // move back and leaves no temporary file behind.
  PathSet written;
  // The set is searched by lower-case path, so the key has to be lowered here just as the
  // installer does it.
  AddToPathSet(written, String(Eight(Lower(target)).c_str()));
  // Opening the log again starts it empty, so the check below sees the cleaning's line alone.
  record_.log.Open();
  CleanPendingRenames(written, &record_);
  EXPECT_TRUE(PendingRenames().empty());
  EXPECT_FALSE(Exists(temporary));
  EXPECT_EQ(Log(), "\r\nFile \"" + std::string(Eight(Lower(target)).c_str()) +
                       "\" was removed from the list of pending moves.\r\n");
}

TEST_F(FileRulesTest, LockedNewTargetWithoutOptionFailsAfterThreeAttempts) {
  ClearPendingRenames();
  std::wstring target = folder_ / L"busy.txt";
  Holder holder(target);
  ASSERT_TRUE(holder.Started());
  Install(Record(FileKind::kInstallFolder, "text"), target);
  const std::string t = Eight(target).c_str();
  // The system's part of the message comes from the same function the installer uses, so the check
  // does not depend on the system's language.
  EXPECT_EQ(Summary(), "\r\nText 31 " + t + "\r\n" + std::string(FileSystemErrorText(ERROR_SHARING_VIOLATION).c_str()) +
                           "\r\n\r\n");
  EXPECT_TRUE(PendingRenames().empty());
  EXPECT_FALSE(options_ & ScriptOptionMask(ScriptOption::kRebootNeeded));
  // No temporary file was made: the folder holds the target alone.
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder_.Path() + L"\\*").c_str(), &data);
  int files = 0;
  do {
    // Skips the "." and ".." entries, which the search returns as well.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
  } while (FindNextFileW(find, &data));
  FindClose(find);
  EXPECT_EQ(files, 1);
  EXPECT_FALSE(Installed(target));
}

TEST_F(FileRulesTest, FolderThatIsAFileSkipsTheRecord) {
  folder_.Write(L"blocker", "a file, not a folder");
  std::wstring target = folder_ / L"blocker\\inside.txt";
  FileRecord record = Record(FileKind::kInstallFolder, "x");
  record.destination = "blocker\\";
  Install(record, target);
  // The folder failure and the skipped file are reported together, and the uninstall list stays
  // empty because neither was created.
  EXPECT_EQ(Summary(), "Text 25 " + std::string(Eight(folder_ / L"blocker").c_str()) +
                           "\r\nCannot create directory because there is a file with the same name.\r\n\r\n"
                           "Not installed: " +
                           std::string(Eight(target).c_str()) + "\r\n\r\n");
  EXPECT_EQ(uninstall_.items.Count(), 0);
}

// In a folder this run created, a target the run has not written is known to
// be missing without asking the system; one it wrote, under any case of its
// letters, is asked for and found. A target that is not plain, or a failed
// write, makes the folders unknown again.
TEST_F(FileRulesTest, TargetsInFoldersOfThisRunAreJudgedByWhatTheRunWrote) {
  // Folders are tracked only under a plain path. Whether the scratch folder's path is one depends
  // on the machine, so the expected count follows it; the other results must hold either way.
  const bool plainBase = PlainTargetPath(Eight(folder_ / L"x"));
  FileRecord first = Record(FileKind::kInstallFolder, "first");
  first.destination = "made\\";
  const std::wstring written = folder_ / L"made\\a.txt";
  Install(first, written);
  EXPECT_EQ(ReadAll(written), "first");
  EXPECT_EQ(lists_.createdFolders.Count(), plainBase ? 1 : 0);

  FileRecord onlyIfMissing = Record(FileKind::kInstallFolder, "second");
  onlyIfMissing.destination = "made\\";
  onlyIfMissing.flags = FileFlag::kOnlyIfMissing;
  // Differs from the written file only in case. A comparison by exact letters would take it for
  // missing and overwrite "first".
  Install(onlyIfMissing, folder_ / L"made\\A.TXT");
  EXPECT_EQ(ReadAll(written), "first");
  FileRecord onlyIfExists = Record(FileKind::kInstallFolder, "third");
  onlyIfExists.destination = "made\\";
  onlyIfExists.flags = FileFlag::kOnlyIfExists;
  const std::wstring missing = folder_ / L"made\\b.txt";
  Install(onlyIfExists, missing);
  EXPECT_FALSE(Exists(missing));
  onlyIfMissing = Record(FileKind::kInstallFolder, "second");  // the data of the record made last
  onlyIfMissing.destination = "made\\";
  onlyIfMissing.flags = FileFlag::kOnlyIfMissing;
  // The same name was just refused as missing. This write must make it known, and it adds no log
  // line.
  Install(onlyIfMissing, missing);
  EXPECT_EQ(ReadAll(missing), "second");
  const std::string a = Eight(folder_ / L"made\\A.TXT").c_str(), b = Eight(missing).c_str();
  EXPECT_EQ(Log(), a + " was not installed because it already exists.\r\n" + b +
                       " was not installed because it does not already exist.\r\n");

  // A file of another writer may sit behind a name that is not plain.
  folder_.Write(L"made\\other.txt", "someone else's");
  // Windows drops a trailing dot, so this name means other.txt. The path is not plain, and the run
  // therefore forgets its created folders.
  Install(onlyIfMissing, folder_ / L"made\\other.txt.");
  EXPECT_EQ(lists_.createdFolders.Count(), 0);
  // Had the folder still been trusted as the run's own, other.txt would be judged missing and its
  // contents lost.
  Install(onlyIfMissing, folder_ / L"made\\other.txt");
  EXPECT_EQ(ReadAll(folder_ / L"made\\other.txt"), "someone else's");
}

TEST_F(FileRulesTest, LogsWrittenFilesAndFillsShortcutAndDriverLists) {
  options_ |= ScriptOptionMask(ScriptOption::kLogShortcuts);
  FileRecord record = Record(FileKind::kInstallFolder, "exe");
  record.name = "bin\\app.exe";
  record.flags = FileFlag::kDesktopShortcut;
  record.label = "My App";
  record.arguments = "-x";
  std::wstring exe = folder_ / L"app.exe";
  Install(record, exe);
  FileRecord driver = Record(FileKind::kDriver, "inf");
  std::wstring inf = folder_ / L"drv.inf";
  Install(driver, inf);
  // The left side is the last part of the record's name, not of the target: "bin\app.exe" becomes
  // "app.exe", and the driver shows the default data.bin although it is installed as drv.inf.
  EXPECT_EQ(Log(), "app.exe >>> " + std::string(Eight(exe).c_str()) + "\r\ndata.bin >>> " +
                       std::string(Eight(inf).c_str()) + "\r\n");
  ASSERT_EQ(lists_.shortcuts.Count(), 1);
  EXPECT_STREQ(lists_.shortcuts[0].Target.c_str(), Eight(exe).c_str());
  EXPECT_EQ(lists_.shortcuts[0].Desktop, 1);
  EXPECT_EQ(lists_.shortcuts[0].StartMenu, 0);
  EXPECT_STREQ(lists_.shortcuts[0].Name.c_str(), "My App");
  EXPECT_STREQ(lists_.shortcuts[0].Arguments.c_str(), "-x");
  ASSERT_EQ(lists_.drivers.Count(), 1);
  EXPECT_STREQ(lists_.drivers[0].c_str(), Eight(inf).c_str());
}

TEST_F(FileRulesTest, MissingDriveIsReportedWithoutRetryingElsewhere) {
  const wchar_t drive = tvtest::UnmappedDriveLetter();
  if (!drive) GTEST_SKIP() << "every drive letter is mapped";
  std::wstring target = std::wstring(1, drive) + L":\\shared\\lib.dll";
  // Replacement at restart is allowed here, yet a missing drive must not lead to it; the last
  // check confirms that no restart is asked for.
  options_ |= ScriptOptionMask(ScriptOption::kReplaceAtRestart);
  Install(Record(FileKind::kShared, "bytes"), target);
  const std::string t = Eight(target).c_str();
  EXPECT_EQ(Summary(),
            "\r\nText 31 " + t + "\r\nDrive " + std::string(1, static_cast<char>(drive)) + ": is not present.\r\n");
  EXPECT_FALSE(options_ & ScriptOptionMask(ScriptOption::kRebootNeeded));
}

TEST_F(FileRulesTest, ReadOnlyOrHiddenTargetIsClearedOnlyWithTheOption) {
  for (DWORD attributes : {DWORD(FILE_ATTRIBUTE_READONLY), DWORD(FILE_ATTRIBUTE_HIDDEN)}) {
    // Both attributes run in the same fixture, so failures and options of the first round are
    // cleared before the second.
    record_.failures.Clear();
    options_ = 0;
    std::wstring target = folder_.Write(L"protected.ini", "old");
    SetFileAttributesW(target.c_str(), attributes);
    FileRecord record = Record(FileKind::kInstallFolder, "new");
    Install(record, target);
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(Summary(), "\r\nText 31 " + std::string(Eight(target).c_str()) + "\r\n" +
                             std::string(FileSystemErrorText(ERROR_ACCESS_DENIED).c_str()) + "\r\n\r\n");
    record_.failures.Clear();
    options_ |= ScriptOptionMask(ScriptOption::kClearAttributesOnFailure);
    Install(record, target);
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_EQ(Summary(), "");
    // A read-only file cannot be deleted, so the attributes are reset first. Otherwise the next
    // round would start from this one's file.
    SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(target.c_str());
  }
}

TEST_F(FileRulesTest, VerifiedWriteReadsTheFileBack) {
  options_ |= ScriptOptionMask(ScriptOption::kVerifyWrites);
  std::wstring target = folder_ / L"verified.bin";
  // 3 MiB and 17 bytes, 3145745 in all, is no multiple of a round block size, so a short last
  // piece is read back too.
  std::string big(3 * 1024 * 1024 + 17, 'v');
  Install(Record(FileKind::kInstallFolder, big), target);
  EXPECT_EQ(ReadAll(target), big);
  EXPECT_EQ(Summary(), "");
  EXPECT_TRUE(Installed(target));
}

TEST_F(FileRulesTest, GrantsFolderRightsOnlyWithTheOption) {
  EXPECT_FALSE(GrantFolderRights(context_.installFolder, 0, record_));
  EXPECT_EQ(Log(), "");
  // Whether the rights can be granted depends on the system, so both outcomes are accepted, but
  // the log must agree with the returned value.
  const bool granted =
      GrantFolderRights(context_.installFolder, ScriptOptionMask(ScriptOption::kGrantFolderRights), record_);
  const std::string start = "Granting rights to directory \"" + std::string(context_.installFolder.c_str()) + "\"...";
  ASSERT_EQ(Log().substr(0, start.size()), start);
  // Compares 4 characters for "OK" with its line end, or the 12 of "FAILED code "; the error
  // number that follows varies and is left out.
  EXPECT_EQ(Log().substr(start.size(), granted ? 4 : 12), granted ? "OK\r\n" : "FAILED code ");
}

}  // namespace
}  // namespace tv
