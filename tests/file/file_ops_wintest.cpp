// Whole-file operations, attributes, copy / move / delete with their option
// bits, restart-time scheduling and temporary names, on real files under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>

#include "file/ScratchFolder.h"
#include "lib/file/CopyMoveDelete.h"
#include "lib/file/Handles.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/ScheduleAtRestart.h"
#include "lib/file/TempNames.h"
#include "lib/file/WholeFile.h"
#include "lib/registry/OwnedKey.h"

namespace tv {
namespace {

using tvtest::Exists;
using tvtest::ReadAll;
using tvtest::ScratchFolder;

// Results are numeric codes, not booleans: 0 is success, 3 an absent file, 2 an empty name and 4 a
// missing parent folder. They are the same numbers for which FileErrorText returns messages.
TEST(WholeFile, ReadAndWrite) {
  ScratchFolder dir(L"whole");
  std::wstring path = dir / L"w.bin";
  // The length is passed explicitly because the data holds a NUL: 3 + 1 + 3 = 7 bytes. Code that
  // measured the text itself would stop after "abc".
  EXPECT_EQ(WriteWholeFileW(path.c_str(), "abc\0def", 7), 0);
  String content;
  EXPECT_EQ(ReadWholeFileW(path.c_str(), content), 0);
  EXPECT_EQ(content.Length(), 7);
  // Both strings are built with a length so that the comparison runs past the NUL; a C string
  // comparison would end at it.
  EXPECT_EQ(std::string(content.c_str(), 7), std::string("abc\0def", 7));
  // A null pointer is accepted when the length is 0. The old 7 bytes are dropped but the file
  // stays, since the read that follows returns 0 and not 3.
  EXPECT_EQ(WriteWholeFileW(path.c_str(), nullptr, 0), 0);
  EXPECT_EQ(ReadWholeFileW(path.c_str(), content), 0);
  EXPECT_TRUE(content.IsEmpty());
  // The previous read left the text empty, so something must be put in it before the check can
  // tell "emptied" from "never touched".
  content = "stale";
  EXPECT_EQ(ReadWholeFileW((dir / L"none").c_str(), content), 3);
  EXPECT_TRUE(content.IsEmpty()) << "a failed read empties the text";
  EXPECT_EQ(WriteWholeFile("", "x", 1), 2);
  // The folder "no" does not exist, and a whole-file write does not create it.
  EXPECT_EQ(WriteWholeFileW((dir / L"no\\dir.bin").c_str(), "x", 1), 4);
}

TEST(WholeFile, ExistsSameContentSameFile) {
  ScratchFolder dir(L"exists");
  std::wstring path = dir.Write(L"Some.txt", "content");
  EXPECT_TRUE(FileExistsW(path.c_str()));
  EXPECT_FALSE(FileExistsW((dir / L"none.txt").c_str()));
  EXPECT_FALSE(FileExistsW(dir.Path().c_str())) << "a folder is not a file";
  EXPECT_FALSE(FileExists(""));
  // Share mode 0 refuses other opens for reading or writing while the handle is held. A check that
  // took a failed open for an absent file would give the wrong answer on the next line.
  FileHandle held(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(FileExistsW(path.c_str())) << "a locked file exists";
  // The lock has to go before the comparisons below, which read this same file.
  held.Reset();

  EXPECT_TRUE(SameContentW(path.c_str(), "content", 7));
  // The comparison is exact in both letter case and length: a changed last letter fails, and so
  // does "conten", although it is a true prefix of the file.
  EXPECT_FALSE(SameContentW(path.c_str(), "contenT", 7));
  EXPECT_FALSE(SameContentW(path.c_str(), "conten", 6));
  // 10000 bytes are two blocks of 4096 and a rest of 1808. The single differing byte, at index
  // 9999, lies in that partial third block.
  std::string big(10000, 'q');
  big[9999] = 'r';
  std::wstring bigPath = dir.Write(L"big.txt", big);
  EXPECT_TRUE(SameContentW(bigPath.c_str(), big.data(), 10000));
  big[9999] = 'q';
  EXPECT_FALSE(SameContentW(bigPath.c_str(), big.data(), 10000)) << "the last 4 KiB block is compared too";

  EXPECT_TRUE(SameFileW(path.c_str(), path.c_str()));
  // Names that differ in letter case still reach one file, so the answer can't come from an exact
  // comparison of the two texts.
  EXPECT_TRUE(SameFileW(path.c_str(), (dir / L"SOME.TXT").c_str()));
  EXPECT_FALSE(SameFileW(path.c_str(), bigPath.c_str()));
  EXPECT_FALSE(SameFileW(path.c_str(), (dir / L"none.txt").c_str()));
}

TEST(WholeFile, AppendTextWithHeaderLimitAndLineBreak) {
  ScratchFolder dir(L"append");
  std::wstring path = dir / L"log.txt";
  AppendTextOptions options;
  // These three bytes are the UTF-8 byte order mark. The first append creates the file and gets
  // them; the second finds "one" already there and does not.
  options.header = "\xEF\xBB\xBF";
  EXPECT_TRUE(AppendTextW(path.c_str(), "one", 3, options));
  EXPECT_TRUE(AppendTextW(path.c_str(), "two", 3, options));
  EXPECT_EQ(ReadAll(path), "\xEF\xBB\xBFonetwo") << "the header goes only into an empty file";
  // The file ends in "two" without a line break, so CR LF goes in front of "three". Nothing is
  // added behind the new text.
  options.fixLineBreak = true;
  EXPECT_TRUE(AppendTextW(path.c_str(), "three", 5, options));
  EXPECT_EQ(ReadAll(path), "\xEF\xBB\xBFonetwo\r\nthree");
  // The file now holds 3 + 6 + 2 + 5 = 16 bytes, well over 5. The skipped append still returns
  // true, so callers can't tell from the result whether the text was written.
  options.sizeLimit = 5;
  EXPECT_TRUE(AppendTextW(path.c_str(), "four", 4, options));
  EXPECT_EQ(ReadAll(path), "\xEF\xBB\xBFonetwo\r\nthree") << "over the limit nothing is written";
  AppendTextOptions existing;
  // With this option a missing file is a failure. The check after the call makes sure that no
  // empty file was left behind by the attempt.
  existing.existingOnly = true;
  EXPECT_FALSE(AppendTextW((dir / L"new.txt").c_str(), "x", 1, existing));
  EXPECT_FALSE(Exists(dir / L"new.txt"));
  EXPECT_TRUE(AppendTextW((dir / L"empty.txt").c_str(), "", 0));
  EXPECT_FALSE(AppendText("", "x", 1));
}

TEST(WholeFile, AppendTextWaitsForALockedFile) {
  ScratchFolder dir(L"appendlock");
  std::wstring path = dir.Write(L"log.txt", "a");
  // The handle shares nothing, so an append can't open the file until it is released.
  FileHandle held(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  // This first attempt proves that the lock really works. Without it, the waiting append below
  // could succeed without ever having waited.
  AppendTextOptions atOnce;
  atOnce.failAtOnce = true;
  EXPECT_FALSE(AppendTextW(path.c_str(), "b", 1, atOnce));
  // The thread resets the handle through a reference, so it must be joined before the handle
  // leaves scope. The main thread does not touch the handle in between.
  std::thread releaser([&held] {
    Sleep(100);
    held.Reset();
  });
  // Default options wait. The lock lasts about 100 ms, which is roughly ten retries.
  EXPECT_TRUE(AppendTextW(path.c_str(), "b", 1)) << "retried every 10 ms until the lock went away";
  releaser.join();
  // One "b" shows that the refused attempt wrote nothing and that the retries did not repeat the
  // write.
  EXPECT_EQ(ReadAll(path), "ab");
}

TEST(Attributes, UnderAMask) {
  ScratchFolder dir(L"attr");
  std::wstring path = dir.Write(L"a.txt", "x");
  // An empty name and a missing file give the same marker value, so callers can't tell the two
  // apart by it.
  EXPECT_EQ(FileAttributesOfW(L""), kNoAttributes);
  EXPECT_EQ(FileAttributesOfW((dir / L"none").c_str()), kNoAttributes);
  // The second argument holds the wanted bits and the third the mask. Both bits are wanted here,
  // but the mask admits just the read-only one, so hidden remains off.
  EXPECT_TRUE(SetFileAttributesMaskedW(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN,
                                       FILE_ATTRIBUTE_READONLY));
  EXPECT_TRUE(FileIsReadOnlyW(path.c_str()));
  EXPECT_FALSE(FileAttributesOfW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN) << "bits outside the mask stay";
  // The reverse case: hidden is set under its own mask, and the read-only bit from the previous
  // call has to survive.
  EXPECT_TRUE(SetFileAttributesMaskedW(path.c_str(), FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN));
  EXPECT_TRUE(FileIsReadOnlyW(path.c_str()));
  // Wanted bits of 0 under a mask of both clear both at once; a bit is cleared by being in the
  // mask and not among the wanted bits.
  EXPECT_TRUE(SetFileAttributesMaskedW(path.c_str(), 0, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_FALSE(FileIsReadOnlyW(path.c_str()));
  EXPECT_FALSE(FileAttributesOfW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(SetFileAttributesMaskedW((dir / L"none").c_str(), 0, 1));
}

TEST(CopyFiles, OptionBits) {
  ScratchFolder dir(L"copy");
  std::wstring source = dir.Write(L"a.txt", "source");
  std::wstring target = dir.Write(L"b.txt", "old");
  // The target holds "old", so both options refuse: one because it exists at all, the other
  // because it is not empty. The content is read after both calls to show that neither touched it.
  EXPECT_FALSE(CopyFileWithOptionsW(source.c_str(), target.c_str(), copyopt::kFailIfExists));
  // The last error is read straight after the call, since a later system call may overwrite it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  EXPECT_FALSE(CopyFileWithOptionsW(source.c_str(), target.c_str(), copyopt::kKeepNonEmpty));
  EXPECT_EQ(ReadAll(target), "old");
  EXPECT_TRUE(CopyFileWithOptionsW(source.c_str(), target.c_str(), 0));
  EXPECT_EQ(ReadAll(target), "source");
  // Neither x nor x\y exists yet. The plain copy fails on that, while kCreateTargetDir makes both
  // levels; the cases below go on using x.
  EXPECT_FALSE(CopyFileWithOptionsW(source.c_str(), (dir / L"x\\y\\c.txt").c_str(), 0));
  EXPECT_TRUE(CopyFileWithOptionsW(source.c_str(), (dir / L"x\\y\\c.txt").c_str(), copyopt::kCreateTargetDir));
  EXPECT_EQ(ReadAll(dir / L"x\\y\\c.txt"), "source");
  // The target names a folder here, and the source's own file name is added to it, giving x\a.txt.
  EXPECT_TRUE(CopyFileWithOptionsW(source.c_str(), (dir / L"x").c_str(), copyopt::kTargetIsDir));
  EXPECT_EQ(ReadAll(dir / L"x\\a.txt"), "source");
  EXPECT_TRUE(CopyFileWithOptionsW(source.c_str(), (dir / L"x").c_str(),
                                   copyopt::kTargetIsDir | copyopt::kNumberedName));
  EXPECT_TRUE(CopyFileWithOptionsW(source.c_str(), (dir / L"x").c_str(),
                                   copyopt::kTargetIsDir | copyopt::kNumberedName));
  EXPECT_TRUE(Exists(dir / L"x\\a(2).txt"));
  EXPECT_TRUE(Exists(dir / L"x\\a(3).txt"));
  EXPECT_FALSE(CopyFileWithOptionsW(L"", target.c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Asking for retries does not hide a missing source: the call still ends with the not-found
  // error.
  EXPECT_FALSE(CopyFileWithOptionsW((dir / L"none").c_str(), target.c_str(), copyopt::kRetry));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(MoveFiles, OptionBits) {
  ScratchFolder dir(L"move");
  auto fresh = [&dir](const wchar_t* name, const char* text) { return dir.Write(name, text); };
  std::wstring a = fresh(L"a.txt", "A");
  // The two texts have to be compared before the target's existence is checked, or kRefuseExisting
  // would reject a file moved onto itself.
  EXPECT_TRUE(MoveFileWithOptionsW(a.c_str(), a.c_str(), moveopt::kRefuseExisting)) << "same text: nothing to do";
  EXPECT_FALSE(MoveFileWithOptionsW((dir / L"none").c_str(), (dir / L"n2").c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(MoveFileWithOptionsW(a.c_str(), L"", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  std::wstring b = fresh(L"b.txt", "B");
  EXPECT_FALSE(MoveFileWithOptionsW(a.c_str(), b.c_str(), moveopt::kRefuseExisting));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
  // The missing file here is the target, c.txt, but the error is the same one that a missing
  // source gives.
  EXPECT_FALSE(MoveFileWithOptionsW(a.c_str(), (dir / L"c.txt").c_str(), moveopt::kTargetMustExist));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // The refusal must leave both files as they were, because the next move takes a.txt over this
  // same read-only target.
  SetFileAttributesW(b.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(MoveFileWithOptionsW(a.c_str(), b.c_str(), moveopt::kRefuseReadOnly));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // By default an existing target, read-only or not, is deleted first.
  EXPECT_TRUE(MoveFileWithOptionsW(a.c_str(), b.c_str(), 0));
  EXPECT_EQ(ReadAll(b), "A");
  EXPECT_FALSE(Exists(a));

  // The last move used up a.txt, so it is made again. The new text "A2" tells this move's result
  // from the "A" already in b.txt.
  a = fresh(L"a.txt", "A2");
  EXPECT_TRUE(MoveFileWithOptionsW(a.c_str(), b.c_str(), moveopt::kTargetMustExist));
  EXPECT_EQ(ReadAll(b), "A2");
  // Both options work together: sub and sub\deep are created, then the source's name is added,
  // giving sub\deep\b.txt.
  EXPECT_TRUE(MoveFileWithOptionsW(b.c_str(), (dir / L"sub\\deep").c_str(),
                                   moveopt::kTargetIsDir | moveopt::kCreateTargetDir));
  EXPECT_EQ(ReadAll(dir / L"sub\\deep\\b.txt"), "A2");
  EXPECT_TRUE(MoveFileWithOptionsW((dir / L"sub\\deep\\b.txt").c_str(), L"..\\up.txt", moveopt::kRelativeToSource));
  EXPECT_EQ(ReadAll(dir / L"sub\\up.txt"), "A2");
  // Another spelling of the same file renames it in place.
  EXPECT_TRUE(MoveFileWithOptionsW((dir / L"sub\\up.txt").c_str(), (dir / L"sub\\UP.TXT").c_str(),
                                   moveopt::kRefuseExisting));
  EXPECT_EQ(ReadAll(dir / L"sub\\UP.TXT"), "A2");
}

// The system's list of restart-time operations, as one text of its entries.
std::wstring PendingRenames() {
  OwnedKey key;
  std::wstring all;
  // A nonzero result is an error. The empty text returned then makes the callers' searches fail
  // instead of stopping the test here.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ, key.Put()))
    return all;
  DWORD type = 0, bytes = 0;
  // Without a buffer this query yields just the size in bytes. If nothing is scheduled the value
  // may be absent, and the result stays empty.
  if (RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, nullptr, &bytes) == 0 && bytes) {
    // The size is in bytes and a wchar_t has two on Windows, so half as many characters are
    // needed.
    std::wstring data(bytes / 2, L'\0');
    RegQueryValueExW(key.Get(), L"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                     &bytes);
    // Entries are separated by NULs, in pairs of source and target. Windows file names can't
    // contain '|', so after the replacement a search can include the separators without being
    // ambiguous.
    for (wchar_t& c : data)
      if (c == 0) c = L'|';
    all = data;
  }
  return all;
}

TEST(RestartOperations, MovesAndDeletionsAreScheduled) {
  ScratchFolder dir(L"restart");
  std::wstring source = dir.Write(L"new.tmp", "new");
  std::wstring target = dir.Write(L"locked.dll", "old");
  // Scheduling counts as success. The last error of 170 is what distinguishes it from a move that
  // has been carried out.
  EXPECT_TRUE(MoveFileWithOptionsW(source.c_str(), target.c_str(), moveopt::kAtRestart));
  EXPECT_EQ(GetLastError(), 170u);
  EXPECT_TRUE(Exists(source)) << "nothing moves before the restart";
  std::wstring pending = PendingRenames();
  EXPECT_NE(pending.find(source), std::wstring::npos);
  EXPECT_NE(pending.find(L"!\\??\\" + target), std::wstring::npos) << "a replacing move";

  std::wstring doomed = dir.Write(L"doomed.txt", "x");
  SetFileAttributesW(doomed.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(DeleteFileWithOptionsW(doomed.c_str(), deleteopt::kAtRestart));
  EXPECT_EQ(GetLastError(), 170u);
  EXPECT_TRUE(Exists(doomed));
  EXPECT_FALSE(GetFileAttributesW(doomed.c_str()) & FILE_ATTRIBUTE_READONLY) << "cleared for the restart";
  // The path's closing NUL and the empty target's NUL follow each other, which PendingRenames
  // turns into "||". A scheduled move would have its target's text between them.
  EXPECT_NE(PendingRenames().find(doomed + L"||"), std::wstring::npos) << "a deletion has an empty target";
}

TEST(RestartOperations, WininitRenameSection) {
  wchar_t windows[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  std::wstring ini = std::wstring(windows) + L"\\wininit.ini";
  // This file belongs to the Windows folder, not to the scratch folder, so its state is saved
  // first. Existence is kept apart from the text, because an existing file may be empty; it
  // decides between restoring and deleting at the end.
  const bool existed = Exists(ini);
  std::string before = ReadAll(ini);
  // The target comes first and the source second, as in the file's own target=source lines. NUL as
  // the target stands for a deletion.
  ASSERT_TRUE(AddWininitRename("NUL", "C:\\OLD~1.TMP"));
  ASSERT_TRUE(AddWininitRename("C:\\TARGET.DLL", "C:\\NEW~1.TMP"));
  std::string after = ReadAll(ini);
  // A line break is added just where the old text lacks one. The TARGET.DLL line was added second
  // but stands first, because a new line goes directly under the header.
  std::string expected = before;
  if (!expected.empty() && expected.back() != '\n') expected += "\r\n";
  expected += "[rename]\r\nC:\\TARGET.DLL=C:\\NEW~1.TMP\r\nNUL=C:\\OLD~1.TMP";
  // If the section was already there, the lines went into it rather than to the end, and the
  // expected text built above does not apply.
  if (before.find("[rename]") == std::string::npos) {
    EXPECT_EQ(after, expected);
  }
  if (existed) {
    // CREATE_ALWAYS cuts the file to nothing before the saved text goes back, so none of the added
    // lines remain behind it.
    FileHandle h(CreateFileW(ini.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written;
    WriteFile(h.Get(), before.data(), static_cast<DWORD>(before.size()), &written, nullptr);
  } else {
    DeleteFileW(ini.c_str());
  }
}

TEST(DeleteFiles, OptionBits) {
  ScratchFolder dir(L"delete");
  std::wstring ro = dir.Write(L"ro.txt", "x");
  SetFileAttributesW(ro.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(DeleteFileWithOptionsW(ro.c_str(), deleteopt::kKeepReadOnly));
  EXPECT_TRUE(Exists(ro));
  EXPECT_TRUE(DeleteFileWithOptionsW(ro.c_str(), 0)) << "the read-only attribute is cleared first";
  EXPECT_FALSE(Exists(ro));
  // The path is the one just deleted. By default a missing file is an error; kMissingIsSuccess
  // turns the same situation into success.
  EXPECT_FALSE(DeleteFileWithOptionsW(ro.c_str(), 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_TRUE(DeleteFileWithOptionsW(ro.c_str(), deleteopt::kMissingIsSuccess));
  // Here the folder is missing too, which Windows reports with a different error than a missing
  // file. Both have to count as missing.
  EXPECT_TRUE(DeleteFileWithOptionsW((dir / L"nodir\\x").c_str(), deleteopt::kMissingIsSuccess));
  std::wstring full = dir.Write(L"full.txt", "data");
  std::wstring empty = dir.Write(L"empty.txt", "");
  EXPECT_FALSE(DeleteFileWithOptionsW(full.c_str(), deleteopt::kKeepNonEmpty));
  EXPECT_TRUE(Exists(full));
  EXPECT_TRUE(DeleteFileWithOptionsW(empty.c_str(), deleteopt::kKeepNonEmpty));
  EXPECT_FALSE(Exists(empty));
  EXPECT_FALSE(DeleteFileWithOptionsW(L"", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  std::wstring locked = dir.Write(L"locked.txt", "x");
  // The handle does not share deletion, so the file can't be deleted at once. It is held until the
  // pending list has been read; released earlier, the deletion would simply succeed and nothing
  // would be scheduled.
  FileHandle held(CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(DeleteFileWithOptionsW(locked.c_str(), 0));
  EXPECT_TRUE(DeleteFileWithOptionsW(locked.c_str(), deleteopt::kRestartOnFailure));
  EXPECT_NE(PendingRenames().find(locked + L"||"), std::wstring::npos);
  held.Reset();

  std::wstring recycled = dir.Write(L"recycled.txt", "x");
  EXPECT_TRUE(DeleteFileWithOptionsW(recycled.c_str(), deleteopt::kRecycle));
  // Just the file's absence from its folder is checked, not its arrival in the recycle bin.
  EXPECT_FALSE(Exists(recycled));
}

TEST(EightBitForms, MarkedPathsReachTheirFiles) {
  ScratchFolder dir(L"marked");
  // U+0436 is a Cyrillic letter, written by its number. An array built from single characters gets
  // no terminator by itself, hence the 0 at the end.
  const wchar_t name[] = {L'\x0436', L'.', L't', L'x', L't', 0};
  std::wstring wide = dir.Write(name, "zh");
  String source = EightBitPath(wide.c_str());
  // A leading '|' is how a marked path is recognised. If the name had come through unmarked, the
  // calls below would not exercise marked paths, so the test stops here.
  ASSERT_EQ(source.At(0), '|');
  String copy = PathJoin(EightBitPath(dir.Path().c_str()), String("copy.txt"));
  EXPECT_TRUE(CopyFileWithOptions(source.c_str(), copy.c_str(), copyopt::kFailIfExists));
  EXPECT_EQ(ReadAll(dir / L"copy.txt"), "zh");
  EXPECT_TRUE(FileExists(source.c_str()));
  // The path functions must keep the mark intact: the changed name is still a marked path, and the
  // move, read and deletion below all reach the file through it.
  String moved = PathChangeExtension(source, "log");
  EXPECT_TRUE(MoveFileWithOptions(source.c_str(), moved.c_str(), 0));
  EXPECT_FALSE(FileExists(source.c_str()));
  String content;
  EXPECT_EQ(ReadWholeFile(moved.c_str(), content), 0);
  EXPECT_STREQ(content.c_str(), "zh");
  EXPECT_TRUE(DeleteFileWithOptions(moved.c_str(), 0));
  EXPECT_FALSE(FileExists(moved.c_str()));
}

TEST(TempNames, PrefixFoldersAndExtensions) {
  ScratchFolder dir(L"tempnames");
  String made = MakeTempFileW(dir.Path().c_str());
  std::wstring path(made.w_str());
  ASSERT_FALSE(path.empty());
  // The extra 4 characters are the backslash and the three letters of the prefix.
  EXPECT_EQ(path.substr(0, dir.Path().size() + 4), dir.Path() + L"\\KDT");
  EXPECT_EQ(ReadAll(path), "") << "a new empty file";
  // The extension is given without a dot, and the finished name still has one.
  String withExtension = MakeTempFileW(dir.Path().c_str(), L"bat");
  std::wstring ext(withExtension.w_str());
  EXPECT_EQ(ext.substr(ext.size() - 4), L".bat");
  EXPECT_TRUE(Exists(ext));
  EXPECT_FALSE(Exists(ext.substr(0, ext.size() - 4) + L".tmp")) << "moved, not copied";

  String temp = TempDirectoryW();
  // The missing trailing backslash matters below, where "\KDT" is appended to this folder.
  EXPECT_NE(temp.LastCharW(), L'\\');
  std::wstring missing = dir / L"missing";
  // A missing folder falls back to the temporary directory, which lies outside the scratch folder,
  // so this file is deleted by hand. Passing false as the third argument turns the fallback off
  // and yields an empty name.
  String fallback = MakeTempFileW(missing.c_str());
  // Searching backwards from position 0 can match at the start alone, so a result of 0 means
  // "begins with".
  EXPECT_EQ(std::wstring(fallback.w_str()).rfind(std::wstring(temp.w_str()) + L"\\KDT", 0), 0u);
  DeleteFileW(fallback.w_str());
  EXPECT_TRUE(MakeTempFileW(missing.c_str(), nullptr, false).IsEmpty());

  // The extension may come with or without its dot. Two calls with the same extension must still
  // give different names.
  String unique1 = MakeUniqueTempFileW(L"tvu");
  String unique2 = MakeUniqueTempFileW(L".tvu");
  EXPECT_FALSE(unique1.EqualW(unique2.w_str()));
  EXPECT_TRUE(std::wstring(unique1.w_str()).ends_with(L".tvu"));
  EXPECT_TRUE(Exists(unique2.w_str()));
  DeleteFileW(unique1.w_str());
  DeleteFileW(unique2.w_str());
  String eightBit = MakeTempFile(EightBitPath(dir.Path().c_str()).c_str(), "log");
  EXPECT_TRUE(eightBit.EndsWith(".log"));
}

}  // namespace
}  // namespace tv
