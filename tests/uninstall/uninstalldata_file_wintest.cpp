// Uninstall.DAT through the file layer, on real files of the test prefix.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "lib/file/FileError.h"
#include "lib/file/Handles.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/WholeFile.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallFile.h"
#include "uninstall/UninstallFileText.h"

namespace tv {
namespace {

// Writes, replaces and reads Uninstall.DAT on a real disk and checks both the outcome and what is
// left in the folder. The fixture makes a temporary folder and keeps its path twice: wide for
// direct Windows calls, and in the 8-bit form that the functions under test take. Comparing the
// written bytes with UninstallFileText ties the file layer to the text layer, and reading the file
// back covers the other direction. The failure tests look at the error text, the failure record
// and the returned code.
std::string Str(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.Length())); }
String W(const char* utf8) { return ToUtf16(String(utf8), kCodePageUtf8); }

class UninstallFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    WChar temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    folderW_ = String::Wide(temp);
    folderW_.AppendFormatW(TV_W("tv-uninstalldata-%lu-%lu"), GetCurrentProcessId(), GetTickCount());
    ASSERT_TRUE(CreateDirectoryW(folderW_.w_str(), nullptr));
    folder_ = EightBitPathOf(folderW_);
  }
  void TearDown() override { RemoveTree(folderW_); }

  // Empties the folder first, going down into subfolders, because RemoveDirectoryW refuses a
  // folder that still has something in it.
  static void RemoveTree(const String& folderW) {
    String pattern = folderW;
    pattern.AppendW(TV_W("\\*"));
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(pattern.w_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        const String name = String::Wide(found.cFileName);
        // Following these two names would enter the same folder again or climb to its parent. In a
        // do-while loop, continue goes on to the condition, so the next entry is still fetched.
        if (name.EqualW(TV_W(".")) || name.EqualW(TV_W(".."))) continue;
        String full = folderW;
        full.AppendW(TV_W("\\"));
        full.AppendW(name.w_str());
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(full);
        } else {
          // DeleteFileW refuses a file with the read-only attribute, so the attributes are reset
          // first.
          SetFileAttributesW(full.w_str(), FILE_ATTRIBUTE_NORMAL);
          DeleteFileW(full.w_str());
        }
      } while (FindNextFileW(find, &found));
      // The search keeps a handle on the folder, which has to be closed before the folder can go.
      FindClose(find);
    }
    RemoveDirectoryW(folderW.w_str());
  }

  String Path(const char* name) const { return PathJoin(folder_, name); }

  static UninstallData Sample() {
    UninstallData data;
    RecordUninstallItem(data, "C:\\Program Files\\App\\app.exe", UninstallItemKind::kFile);
    RecordUninstallItem(data, "C:\\Program Files\\App", UninstallItemKind::kFolder);
    SetUninstallMessage(data, 10, W("Remove <product>?"));
    // The literal is split before the e because a \x escape takes in every hex digit that follows,
    // and e is one. The text has characters outside ASCII and a line break, and both have to
    // survive the file.
    SetUninstallMessage(data, 15,
                        W("Gr\xC3\xBC\xC3\x9F"
                          "e\r\nzweite Zeile"));
    data.wizardText = W("Welcome");
    AutoCloseEntry& close = data.autoClose.Append();
    close.WindowClass = "AppWnd";
    // Without quotes in the file, this comma would split the title into two fields.
    close.WindowTitle = "App, running";
    close.ApplicationName = "app.exe";
    close.Action = 2;
    AddMsiRecord(data, "C:\\Program Files\\App\\runtime.msi", 2);
    FileDeletion& del = data.conditionalDeletions.Append();
    del.FileSpec = "C:\\Program Files\\App\\*.cache";
    del.Kind = 1;
    del.Flags = 8;
    return data;
  }

  String folderW_;
  String folder_;
  ActionLog record_;  // where a failed write reports
};

TEST_F(UninstallFileOnDisk, WrittenFileHoldsTheTextAndReadsBack) {
  const UninstallData data = Sample();
  const String path = UninstallFilePath(folder_);
  EXPECT_TRUE(Str(path).ends_with("\\Uninstall.DAT"));
  ASSERT_TRUE(WriteUninstallFile(data, path));

  String bytes;
  ASSERT_EQ(ReadWholeFile(path.c_str(), bytes), kFileOk);
  EXPECT_EQ(Str(bytes), Str(UninstallFileText(data)));
  // No file with this ending may stay behind after a successful write.
  EXPECT_FALSE(FileExists(Str(path + ".new").c_str()));

  UninstallData back;
  ASSERT_EQ(ReadUninstallFile(path, back), kFileOk);
  ASSERT_EQ(back.items.Count(), 2);
  // The ~ is the mark of a folder item and is kept in the file.
  EXPECT_STREQ(back.items[1].c_str(), "~C:\\Program Files\\App");
  EXPECT_TRUE(UninstallMessage(back, 15).EqualW(W("Gr\xC3\xBC\xC3\x9F"
                                                  "e\r\nzweite Zeile")
                                                    .w_str()));
  ASSERT_EQ(back.autoClose.Count(), 1);
  EXPECT_STREQ(back.autoClose[0].WindowTitle.c_str(), "App, running");
  // The sample sets no mask; 4 is what the entry carries after being read.
  EXPECT_EQ(back.autoClose[0].PhaseMask, 4);
  ASSERT_EQ(back.msi.Count(), 1);
  ASSERT_EQ(back.conditionalDeletions.Count(), 1);
}

TEST_F(UninstallFileOnDisk, RewriteReplacesALongerEarlierFile) {
  const String path = UninstallFilePath(folder_);
  // Far longer than the new text, so a tail left over from the old file would make the comparison
  // fail.
  std::string old(100000, 'x');
  ASSERT_EQ(WriteWholeFile(path.c_str(), old.data(), static_cast<int32_t>(old.size())), kFileOk);

  // What the uninstaller writes back: one file it could not remove, the messages.
  UninstallData left;
  RecordUninstallItem(left, "C:\\Program Files\\App\\locked.dll", UninstallItemKind::kFile);
  ASSERT_TRUE(WriteUninstallFile(left, path));
  String bytes;
  ASSERT_EQ(ReadWholeFile(path.c_str(), bytes), kFileOk);
  EXPECT_EQ(Str(bytes), Str(UninstallFileText(left)));
}

TEST_F(UninstallFileOnDisk, MarkedPathOfAFolderWithNonAnsiCharacters) {
  String folderW = folderW_;
  folderW.AppendW(TV_W("\\\x0416\x0443\x0440\x043D\x0430\x043B"));  // Cyrillic, outside 1252
  ASSERT_TRUE(CreateDirectoryW(folderW.w_str(), nullptr));
  // The path takes its marked form here, and the file functions must accept that form both for
  // writing and for reading.
  const String path = UninstallFilePath(EightBitPathOf(folderW));
  ASSERT_TRUE(IsMarkedPath(path.c_str()));
  ASSERT_TRUE(WriteUninstallFile(Sample(), path));
  UninstallData back;
  ASSERT_EQ(ReadUninstallFile(path, back), kFileOk);
  EXPECT_EQ(back.items.Count(), 2);
}

TEST_F(UninstallFileOnDisk, FailedWriteGoesToTheFailureSummary) {
  const String path = UninstallFilePath(Path("missing folder"));
  String error;
  EXPECT_FALSE(WriteUninstallFile(Sample(), path, &error));
  EXPECT_FALSE(error.IsEmpty());

  // The failure lands in record_ although its log was never opened: first the message and the path
  // on one line, then the reason.
  EXPECT_FALSE(WriteUninstallFileOrReport(Sample(), path, "Unable to write", record_));
  const std::string summary = Str(record_.failures);
  const std::string start = "Unable to write " + Str(path) + "\r\n";
  EXPECT_EQ(summary.substr(0, start.size()), start) << summary;
  EXPECT_TRUE(summary.ends_with("\r\n\r\n")) << summary;
  // The 4 is the length of the closing \r\n\r\n, so a longer summary must have text between its
  // first line and its end.
  EXPECT_GT(summary.size(), start.size() + 4);  // the system's text is there
}

TEST_F(UninstallFileOnDisk, LockedEarlierFileIsLeftAsItWas) {
  const String path = UninstallFilePath(folder_);
  ASSERT_EQ(WriteWholeFile(path.c_str(), "old", 3), kFileOk);
  // Share mode 0 keeps other opens of the file out for as long as this handle lives, so the write
  // cannot replace it.
  FileHandle held(CreateFileW(WidePath(path).w_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  String error;
  // The result is kept and the handle released before the checks, because ReadWholeFile could not
  // open the file while it is held.
  const bool written = WriteUninstallFile(Sample(), path, &error);
  held.Reset();
  EXPECT_FALSE(written);
  EXPECT_FALSE(error.IsEmpty());
  String bytes;
  ASSERT_EQ(ReadWholeFile(path.c_str(), bytes), kFileOk);
  EXPECT_EQ(Str(bytes), "old");
  EXPECT_FALSE(FileExists(Str(path + ".new").c_str()));
}

TEST_F(UninstallFileOnDisk, ReadingAMissingFileGivesItsCode) {
  UninstallData data;
  const String path = UninstallFilePath(folder_);
  const int code = ReadUninstallFile(path, data);
  EXPECT_EQ(code, kFileNotFound);
  // A missing folder has a code of its own, different from that of a file missing in an existing
  // folder.
  EXPECT_EQ(ReadUninstallFile(UninstallFilePath(Path("nowhere")), data), kFileDirectoryMissing);
  EXPECT_EQ(Str(UninstallFileReadFailureText("Hello", path, code)),
            "The uninstall information for Hello could not be loaded.\r\n\r\nFilepath: " + Str(path) +
                "\r\nCode 3: " + FileErrorText(kFileNotFound));
}

}  // namespace
}  // namespace tv
