// DiskFile under Wine, on real files of the test prefix: opening results,
// locks held by this and by another process, block reads and writes, memory
// mode, temporary-file choices, line-break fix-up and file times.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "file/ScratchFolder.h"
#include "lib/file/DiskFile.h"
#include "lib/file/FileTime.h"
#include "lib/file/Handles.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/TempNames.h"
#include "lib/system/Owned.h"
#include "lib/text/Fatal.h"
#include "support/Paths.h"

namespace tv {
namespace {

using tvtest::ScratchFolder;

// Each failure must give its own code and text, and the object may be open only when the code is
// 0. The cases separate errors that are easily merged: a missing file (3), a missing folder (4)
// and a missing drive (21).
TEST(DiskFileOpen, ErrorCodesOfTheEdgeCases) {
  ScratchFolder dir(L"open");
  std::wstring readOnly = dir.Write(L"ro.txt", "data");
  SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_READONLY);
  wchar_t drive = tvtest::UnmappedDriveLetter();
  ASSERT_NE(drive, 0) << "every drive letter is mapped";
  std::wstring noDrive = std::wstring(1, drive) + L":\\dir\\file.txt";

  struct Case {
    std::wstring path;
    uint32_t flags;
    int code;
    const char* text;
  };
  // The read-only file fails with 13 when write access is wanted, opens with kReadOnly, and gives
  // 10 under kCreateNewOnly because it already exists. A folder opened as a file gives 12.
  const Case cases[] = {
      {dir / L"missing.txt", open::kExistingOnly, 3, "The file was not found."},
      {dir / L"nodir\\file.txt", open::kOpenOrCreate, 4, "The directory does not exist."},
      {noDrive, open::kOpenOrCreate, 21, "The drive does not exist."},
      {readOnly, open::kExistingOnly, 13, "The file's Read-Only attribute is set."},
      {readOnly, open::kExistingOnly | open::kReadOnly, 0, "Success."},
      {readOnly, open::kCreateNewOnly, 10, "The file already exists."},
      {dir.Path(), open::kExistingOnly | open::kReadOnly, 12, "Access denied."},
      {L"", open::kOpenOrCreate, 2, "The filename is invalid."},
      {dir / L"bad<name>.txt", open::kOpenOrCreate, 2, "The filename is invalid."},
  };
  for (const Case& c : cases) {
    DiskFile file;
    EXPECT_EQ(file.OpenW(c.path.c_str(), c.flags), c.code) << std::string(c.path.begin(), c.path.end());
    EXPECT_STREQ(file.LastErrorText().c_str(), c.text);
    EXPECT_EQ(file.IsOpen(), c.code == 0);
  }
  SetFileAttributesW(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Opens one file by both kinds of path. A name outside the code page travels in the marked 8-bit
// form, and both entry points must reach the same file and report the same names.
TEST(DiskFileOpen, EightBitPathsAndUtf8Marker) {
  ScratchFolder dir(L"names");
  const wchar_t name[] = {L'\x0416', L'.', L't', L'x', L't', 0};
  std::wstring wide = dir / name;
  String eightBit = EightBitPath(wide.c_str());
  // Without the marker the rest of the test would not show that marked paths are decoded.
  ASSERT_EQ(eightBit.At(0), '|');
  DiskFile file;
  ASSERT_EQ(file.Open(eightBit, open::kCreateOrTruncate), 0);
  EXPECT_TRUE(file.Write("abc", 3));
  file.Close();
  EXPECT_EQ(tvtest::ReadAll(wide), "abc") << "the marked path reached the file with the decoded name";
  ASSERT_EQ(file.OpenW(wide.c_str(), open::kExistingOnly), 0);
  EXPECT_STREQ(file.Name().c_str(), eightBit.c_str());
  EXPECT_TRUE(file.WideName().EqualW(wide.c_str()));
  file.Close();
  // kWidePath: the 8-bit entry point takes a UTF-16 text.
  EXPECT_EQ(file.Open(reinterpret_cast<const char*>(wide.c_str()), open::kExistingOnly | open::kWidePath), 0);
}

// OpenAttempts counts the tries of the latest OpenW call, which shows the retry rules without
// measuring time.
TEST(DiskFileOpen, LockedFileRetriesFiveTimesUnlessAskedNotTo) {
  ScratchFolder dir(L"lock");
  std::wstring path = dir.Write(L"held.txt", "x");
  // A share mode of 0 shuts out other opens, even from this same process, until the handle is
  // closed.
  FileHandle held(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  DiskFile file;
  EXPECT_EQ(file.OpenW(path.c_str(), open::kExistingOnly | open::kReadOnly), 5);
  EXPECT_EQ(file.OpenAttempts(), 6) << "one attempt and five retries, 100 ms apart";
  EXPECT_STREQ(file.LastErrorText().c_str(), "The file is locked by another application.");
  EXPECT_EQ(file.OpenW(path.c_str(), open::kExistingOnly | open::kReadOnly | open::kNoLockRetry), 5);
  EXPECT_EQ(file.OpenAttempts(), 1);
  // The 150 ms retry after the first failure counts once, whatever the error.
  EXPECT_EQ(file.OpenW(path.c_str(), open::kExistingOnly | open::kNoLockRetry | open::kRetryOnce), 5);
  EXPECT_EQ(file.OpenAttempts(), 2);
  // A missing file is retried once as well, so the count is 2 although no lock is involved.
  EXPECT_EQ(file.OpenW((dir / L"none").c_str(), open::kExistingOnly | open::kRetryOnce), 3);
  EXPECT_EQ(file.OpenAttempts(), 2);
  // With the lock gone the first try succeeds, and the count starts again at 1.
  held.Reset();
  EXPECT_EQ(file.OpenW(path.c_str(), open::kExistingOnly | open::kReadOnly), 0);
  EXPECT_EQ(file.OpenAttempts(), 1);
}

// Repeats the lock check with the file held by a separate program. The two sides keep in step
// through marker files: "ready" tells the test to go on, and the ".release" file is made when the
// test is done with the lock.
TEST(DiskFileOpen, FileHeldByAnotherProcess) {
  ScratchFolder dir(L"holder");
  std::wstring path = dir / L"held.bin";
  std::wstring ready = dir / L"ready";
  std::string exe = tvtest::HostPath(std::string(TV_BINARY_DIR) + "/tests/file/file_test_holder.exe");
  std::wstring command = L"\"" + std::wstring(exe.begin(), exe.end()) + L"\" \"" + path + L"\" \"" + ready + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  // CreateProcessW may write into its command line, so it gets the string's own writable buffer
  // and not a constant.
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  const OwnedProcess process(pi.hProcess), thread(pi.hThread);
  // Waits up to 300 times 50 ms, or 15 seconds, for the holder to show that it is running.
  for (int i = 0; i < 300 && !tvtest::Exists(ready); ++i) Sleep(50);
  ASSERT_TRUE(tvtest::Exists(ready)) << "the holder did not start";

  DiskFile file;
  EXPECT_EQ(file.OpenW(path.c_str(), open::kExistingOnly), 5);
  EXPECT_EQ(file.OpenAttempts(), 6);
  EXPECT_EQ(file.OpenW(path.c_str(), open::kExistingOnly | open::kNoLockRetry), 5);
  EXPECT_EQ(file.OpenAttempts(), 1);

  FileHandle release(CreateFileW((path + L".release").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  release.Reset();
  // Once the process has ended, Windows has closed its handles, so the open below can no longer
  // meet its lock.
  WaitForSingleObject(process.Get(), 10000);
  EXPECT_EQ(file.OpenW(path.c_str(), open::kExistingOnly), 0);
}

// EXPECT_EXIT runs the statement in a child process, because a failed open with kRequired ends the
// program. The hook is set inside the statement and sends the message to stderr, where the pattern
// is matched. The "\r?" allows for either form of line break.
TEST(DiskFileOpen, RequiredFailureIsFatal) {
  ScratchFolder dir(L"required");
  std::wstring missing = dir / L"missing.dat";
  String eightBit = EightBitPath(missing.c_str());
  EXPECT_EXIT(
      {
        SetFatalMessageHook([](const char* text) { std::fputs(text, stderr); });
        DiskFile file;
        file.Open(eightBit, open::kExistingOnly | open::kRequired);
      },
      ::testing::ExitedWithCode(1), "Failed to open required file:\r?\n.*missing.dat\r?\n\r?\nThe file was not found.");
}

// Goes through the ways of opening one file in sequence, so each step depends on what the one
// before it left: a new file, then 5 bytes, then none.
TEST(DiskFileOpen, DispositionsSharingAndTestOnly) {
  ScratchFolder dir(L"disp");
  std::wstring path = dir / L"f.txt";
  DiskFile file;
  EXPECT_EQ(file.OpenW(path.c_str(), open::kCreateNewOnly), 0);
  EXPECT_TRUE(file.Write("hello", 5));
  file.Close();
  EXPECT_EQ(file.OpenW(path.c_str(), open::kOpenOrCreate | open::kSeekToEnd), 0);
  EXPECT_EQ(file.Position(), 5);
  file.Close();
  EXPECT_EQ(file.OpenW(path.c_str(), open::kCreateOrTruncate), 0);
  EXPECT_EQ(file.Size(), 0);
  file.Close();
  // kTestOnly reports whether the open would work but leaves the object closed.
  EXPECT_EQ(file.OpenW(path.c_str(), open::kExistingOnly | open::kTestOnly), 0);
  EXPECT_FALSE(file.IsOpen());

  // Others may read while we only read: they may then also write.
  DiskFile reader, other;
  ASSERT_EQ(reader.OpenW(path.c_str(), open::kExistingOnly | open::kReadOnly | open::kShareRead), 0);
  EXPECT_EQ(other.OpenW(path.c_str(), open::kExistingOnly | open::kShareRead | open::kShareWrite | open::kNoLockRetry),
            0);
  other.Close();
  reader.Close();
  // Without sharing nobody else gets in.
  ASSERT_EQ(reader.OpenW(path.c_str(), open::kExistingOnly), 0);
  EXPECT_EQ(other.OpenW(path.c_str(), open::kExistingOnly | open::kReadOnly | open::kShareRead | open::kShareWrite |
                                          open::kNoLockRetry),
            5);
  // Write only: reading is refused by the object itself.
  reader.Close();
  ASSERT_EQ(reader.OpenW(path.c_str(), open::kExistingOnly | open::kWriteOnly), 0);
  char byte;
  EXPECT_FALSE(reader.Read(&byte, 1));
  EXPECT_STREQ(reader.LastErrorText().c_str(), "Read access denied");
  reader.Close();
  ASSERT_EQ(reader.OpenW(path.c_str(), open::kExistingOnly | open::kReadOnly), 0);
  EXPECT_FALSE(reader.Write("x", 1));
  EXPECT_STREQ(reader.LastErrorText().c_str(), "Write access denied");
}

// The parameter chooses between working on the file handle (false) and on a copy loaded into
// memory (true). Both must return the same results and error texts.
class DiskFileBlocks : public ::testing::TestWithParam<bool> {};

TEST_P(DiskFileBlocks, ShortReadsAndBadSizes) {
  const bool inMemory = GetParam();
  ScratchFolder dir(L"blocks");
  std::wstring path = dir.Write(L"four.bin", "abcd");
  DiskFile file;
  ASSERT_EQ(file.OpenW(path.c_str(), open::kExistingOnly | (inMemory ? open::kLoadWhole : 0)), 0);
  EXPECT_EQ(file.InMemory(), inMemory);
  char buffer[16] = {};
  // Reading zero bytes with Read succeeds, while ReadUpTo treats a size of 0 as an error. ReadUpTo
  // returns a count, so its failures show as 0 and the reason is in the error text.
  EXPECT_TRUE(file.Read(buffer, 0));
  EXPECT_FALSE(file.Read(buffer, -1));
  EXPECT_STREQ(file.LastErrorText().c_str(), "Illegal block size -1");
  EXPECT_FALSE(file.Read(nullptr, 1));
  EXPECT_STREQ(file.LastErrorText().c_str(), "read(NULL)");
  EXPECT_EQ(file.ReadUpTo(nullptr, 1), 0);
  EXPECT_STREQ(file.LastErrorText().c_str(), "NULL block pointer");
  EXPECT_EQ(file.ReadUpTo(buffer, 0), 0);
  EXPECT_STREQ(file.LastErrorText().c_str(), "Illegal block size 0");
  // Read is all or nothing: 10 bytes from a file of 4 is a failure. ReadUpTo returns the 4 bytes
  // that are there.
  EXPECT_FALSE(file.Read(buffer, 10));
  EXPECT_STREQ(file.LastErrorText().c_str(), "Read past end of file");
  // Goes back to the start so that the next read doesn't depend on where the failed one left the
  // position.
  EXPECT_TRUE(file.Seek(0));
  EXPECT_EQ(file.ReadUpTo(buffer, 10), 4);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  EXPECT_TRUE(file.IsOpen()) << "a failed read leaves the file open";
  EXPECT_FALSE(file.Write("x", -1));
  EXPECT_STREQ(file.LastErrorText().c_str(), "Illegal block size");
  EXPECT_TRUE(file.Write("x", 0));
  file.Close();
  EXPECT_FALSE(file.Read(buffer, 1));
}

INSTANTIATE_TEST_SUITE_P(HandleAndMemory, DiskFileBlocks, ::testing::Bool());

TEST(DiskFileBlocksClosed, NotOpen) {
  DiskFile file;
  char byte;
  EXPECT_FALSE(file.Seek(0));
  EXPECT_STREQ(file.LastErrorText().c_str(), "File not open");
  EXPECT_FALSE(file.Read(&byte, 1));
}

// Writes 3 MiB and 5 bytes in one call, cuts the file to 1 MiB, then opens it again to see that
// the content is right and the lock is gone.
TEST(DiskFileWrite, LargeWritesInPiecesAndPositions) {
  ScratchFolder dir(L"large");
  std::wstring path = dir / L"big.bin";
  std::string data(3 * 1048576 + 5, '\0');
  // Neighbouring bytes differ by 7 modulo 256, so a block that is lost or shifted by a few bytes
  // shows up in the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  DiskFile file;
  ASSERT_EQ(file.OpenW(path.c_str(), open::kCreateOrTruncate), 0);
  ASSERT_TRUE(file.Write(data.data(), static_cast<int32_t>(data.size())));
  EXPECT_EQ(file.Size(), static_cast<int64_t>(data.size()));
  // Five bytes back from the end of 3145733 bytes is position 3145728.
  EXPECT_TRUE(file.Seek(-5, SeekFrom::kEnd));
  EXPECT_EQ(file.Position(), static_cast<int64_t>(data.size()) - 5);
  EXPECT_TRUE(file.Seek(1048576));
  // Truncate cuts at the current position, so the Seek before it decides the new size.
  EXPECT_TRUE(file.Truncate());
  EXPECT_EQ(file.Size(), 1048576);
  EXPECT_TRUE(file.Lock(0, 100));
  EXPECT_TRUE(file.Flush());
  file.Close();  // unlocks
  EXPECT_EQ(tvtest::ReadAll(path), data.substr(0, 1048576));
  // A second object has its own handle, so its lock on the same range would fail if the first one
  // were still held.
  DiskFile again;
  ASSERT_EQ(again.OpenW(path.c_str(), open::kExistingOnly), 0);
  EXPECT_TRUE(again.Lock(0, 100)) << "closing released the lock";
  EXPECT_TRUE(again.Unlock(0, 100));
  const void* view = again.MapView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::string(static_cast<const char*>(view), 16), data.substr(0, 16));
}

// OpenInMemory takes no path, so the text lives in the buffer alone.
TEST(DiskFileMemory, InstallationLogModeNeverTouchesTheDisk) {
  DiskFile log;
  log.OpenInMemory();
  EXPECT_TRUE(log.IsOpen());
  EXPECT_TRUE(log.InMemory());
  EXPECT_TRUE(log.Write("line one\r\n", 10));
  EXPECT_TRUE(log.Write("two\r\n", 5));
  EXPECT_EQ(log.Size(), 15);
  EXPECT_STREQ(log.Buffer().c_str(), "line one\r\ntwo\r\n");
  // Position 5 is just after "line ", so the next three bytes are "one".
  EXPECT_TRUE(log.Seek(5));
  char word[3];
  EXPECT_TRUE(log.Read(word, 3));
  EXPECT_EQ(std::string(word, 3), "one");
  EXPECT_TRUE(log.Close());
  EXPECT_FALSE(log.IsOpen());
  // Closing empties the buffer, so a caller that needs the text must take it before Close.
  EXPECT_TRUE(log.Buffer().IsEmpty());
}

// Seeking to 2 and writing "ab" moves the position to 4, and Truncate cuts there. "0123456789"
// thus becomes "01ab", but the file on disk changes only at Close.
TEST(DiskFileMemory, LoadedFileIsWrittenBackAndCutOnClose) {
  ScratchFolder dir(L"memory");
  std::wstring path = dir.Write(L"f.txt", "0123456789");
  DiskFile file;
  // kShareRead is needed for the check further down, which reads the file while this object still
  // has it open.
  ASSERT_EQ(file.OpenW(path.c_str(), open::kExistingOnly | open::kLoadWhole | open::kSeekToEnd | open::kShareRead), 0);
  EXPECT_EQ(file.Position(), 10);
  EXPECT_TRUE(file.Seek(2));
  EXPECT_TRUE(file.Write("ab", 2));
  EXPECT_TRUE(file.Truncate());
  EXPECT_EQ(tvtest::ReadAll(path), "0123456789") << "nothing reaches the disk before closing";
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(tvtest::ReadAll(path), "01ab");
}

// Each choice reads the given text differently: it is ignored, or taken as a folder, a file name,
// a neighbouring file or an extension. The test checks the folder and the name of the file that
// was made.
TEST(DiskFileTemp, TheFiveTemporaryChoices) {
  ScratchFolder dir(L"temp");
  // Compared with the part of the path before the last backslash, so it must come without one at
  // its end.
  std::wstring temp(TempDirectoryW().w_str());
  struct Case {
    uint32_t choice;
    std::wstring given;
    std::wstring folder;
    const wchar_t* ending;
  };
  // For kTempBesideGiven the file some.txt doesn't exist: just its folder is used.
  // kUniqueWithExtension takes "tvx" without a dot and adds one.
  const Case cases[] = {
      {open::kTempInTempDir, L"ignored", temp, L".tmp"},
      {open::kTempInGivenDir, dir.Path(), dir.Path(), L".tmp"},
      {open::kNameInTempDir, L"tvfile-named.dat", temp, L"tvfile-named.dat"},
      {open::kTempBesideGiven, dir / L"some.txt", dir.Path(), L".tmp"},
      {open::kUniqueWithExtension, L"tvx", temp, L".tvx"},
  };
  for (const Case& c : cases) {
    DiskFile file;
    ASSERT_EQ(file.OpenW(c.given.c_str(), c.choice | open::kWriteOnly), 0);
    std::wstring made(file.WideName().w_str());
    file.Write("z", 1);
    file.Close();
    size_t slash = made.rfind(L'\\');
    EXPECT_EQ(made.substr(0, slash), c.folder) << std::string(made.begin(), made.end());
    std::wstring name = made.substr(slash + 1);
    // Generated names start with KDT, while kNameInTempDir uses the given name as it is.
    if (c.choice != open::kNameInTempDir) {
      EXPECT_EQ(name.substr(0, 3), L"KDT");
    }
    EXPECT_EQ(name.substr(name.size() - wcslen(c.ending)), c.ending);
    EXPECT_EQ(tvtest::ReadAll(made), "z");
    // Three of the choices put their file in the shared temporary folder, which ScratchFolder
    // doesn't clean up.
    DeleteFileW(made.c_str());
  }
}

// An empty text gets no break, and a file holding just a byte order mark counts as empty. A lone
// CR or LF at the end is enough, so "a\r" stays as it is.
TEST(DiskFileText, EnsureEndsWithLineBreak) {
  struct Case {
    std::string before;
    LineBreakText kind;
    std::string after;
  };
  // The UTF-16 strings are built with explicit lengths because they contain zero bytes, at which a
  // plain literal would end. The break takes two bytes per character in the file's byte order: 0D
  // 00 0A 00 for little endian, 00 0D 00 0A for big endian.
  const Case cases[] = {
      {"", LineBreakText::k8Bit, ""},
      {"a", LineBreakText::k8Bit, "a\r\n"},
      {"a\n", LineBreakText::k8Bit, "a\n"},
      {"a\r", LineBreakText::k8Bit, "a\r"},
      {std::string("\xFF\xFE", 2), LineBreakText::kUtf16LE, std::string("\xFF\xFE", 2)},
      {std::string("\xFF\xFE"
                   "a\0",
                   4),
       LineBreakText::kUtf16LE,
       std::string("\xFF\xFE"
                   "a\0\r\0\n\0",
                   8)},
      {std::string("\xFF\xFE"
                   "\n\0",
                   4),
       LineBreakText::kUtf16LE,
       std::string("\xFF\xFE"
                   "\n\0",
                   4)},
      {std::string("\xFE\xFF", 2), LineBreakText::kUtf16BE, std::string("\xFE\xFF", 2)},
      {std::string("\xFE\xFF\0a", 4), LineBreakText::kUtf16BE, std::string("\xFE\xFF\0a\0\r\0\n", 8)},
  };
  ScratchFolder dir(L"eol");
  for (const Case& c : cases) {
    std::wstring path = dir.Write(L"t.txt", c.before);
    DiskFile file;
    // Opened without kReadOnly, since the break is written through the same object.
    ASSERT_EQ(file.OpenW(path.c_str(), open::kExistingOnly), 0);
    EXPECT_TRUE(file.EnsureEndsWithLineBreak(c.kind));
    file.Close();
    EXPECT_EQ(tvtest::ReadAll(path), c.after);
  }
}

// Stamps are set after the data is written and read back after Close, so neither step may replace
// them with the current time.
TEST(DiskFileTimes, SetOnTheOpenWriteHandle) {
  ScratchFolder dir(L"times");
  std::wstring path = dir / L"stamped.bin";
  DiskFile file;
  ASSERT_EQ(file.OpenW(path.c_str(), open::kCreateOrTruncate | open::kWriteOnly), 0);
  ASSERT_TRUE(file.Write("data", 4));
  const FileStamp written{2019, 7, 14, 10, 20, 30};
  const FileStamp created{2018, 1, 2, 3, 4, 6};
  ASSERT_TRUE(file.SetTimes(&created, &written, StampZone::kUtc));
  ASSERT_TRUE(file.Close());
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
  // The second argument selects local time: false reads the stamp as UTC here, true is used for
  // the local check below.
  FileStamp gotWrite = FileTimeToStamp(data.ftLastWriteTime, false);
  EXPECT_EQ(CompareFileStamps(gotWrite, written), 0);
  EXPECT_EQ(gotWrite.second, 30);
  // The creation time is not compared: Wine keeps none on Linux file systems
  // and reports another time in its place.

  // Local stamps come back as the same local time.
  ASSERT_EQ(file.OpenW(path.c_str(), open::kExistingOnly), 0);
  // A null creation time is allowed, so a caller can set the write time alone.
  ASSERT_TRUE(file.SetTimes(nullptr, &written, StampZone::kLocal));
  file.Close();
  ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(CompareFileStamps(FileTimeToStamp(data.ftLastWriteTime, true), written), 0);
  // In memory mode the write-back at closing keeps the times set before it.
  ASSERT_EQ(file.OpenW(path.c_str(), open::kExistingOnly | open::kLoadWhole), 0);
  // Four bytes replace the four of "data" from the start, so the whole content changes and the
  // length stays.
  ASSERT_TRUE(file.Write("more", 4));
  // The 2018 stamp serves as the write time here: it differs from the one already on the file, so
  // a time that was not set would be noticed.
  ASSERT_TRUE(file.SetTimes(nullptr, &created, StampZone::kUtc));
  ASSERT_TRUE(file.Close());
  ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(CompareFileStamps(FileTimeToStamp(data.ftLastWriteTime, false), created), 0);
  EXPECT_EQ(tvtest::ReadAll(path), "more");
  // A default stamp has no date and must be refused, even though the file is open for writing.
  FileStamp noDate;
  ASSERT_EQ(file.OpenW(path.c_str(), open::kExistingOnly), 0);
  EXPECT_FALSE(file.SetTimes(nullptr, &noDate));
}

}  // namespace
}  // namespace tv
