// Directories, trees, listings, specification expansion and drive facts on
// the real file system of the Wine prefix.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "file/ScratchFolder.h"
#include "lib/file/CopyMoveDelete.h"
#include "lib/file/Directories.h"
#include "lib/file/Drives.h"
#include "lib/file/FileListing.h"
#include "lib/file/FileSpec.h"
#include "lib/file/Handles.h"
#include "lib/file/PathEncoding.h"

namespace tv {
namespace {

using tvtest::Exists;
using tvtest::ScratchFolder;

// The std::string owns a copy, so the result outlives the temporary that EightBitPath returns.
std::string Narrow(const std::wstring& w) { return EightBitPath(w.c_str()).c_str(); }

TEST(Directories, ExistsAndCreateWithParents) {
  ScratchFolder dir(L"dirs");
  EXPECT_TRUE(DirectoryExistsW(dir.Path().c_str()));
  EXPECT_FALSE(DirectoryExistsW((dir / L"none").c_str()));
  EXPECT_FALSE(DirectoryExistsW(L""));
  // A path that exists but names a file must not count as a directory.
  std::wstring file = dir.Write(L"f.txt", "x");
  EXPECT_FALSE(DirectoryExistsW(file.c_str()));
  String before = CurrentDirectoryW();
  EXPECT_TRUE(DirectoryExistsW(L"C:\\windows"));
  EXPECT_TRUE(CurrentDirectoryW().EqualW(before.w_str())) << "the current directory is restored";

  // None of the three levels exists yet, so one call has to create a, then b, then c.
  std::wstring deep = dir / L"a\\b\\c";
  EXPECT_TRUE(CreateDirectoryTreeW(deep.c_str()));
  EXPECT_TRUE(DirectoryExistsW(deep.c_str()));
  EXPECT_TRUE(CreateDirectoryTreeW((deep + L"\\").c_str())) << "an existing directory is success";
  EXPECT_FALSE(CreateDirectoryTreeW(L""));
  EXPECT_EQ(GetLastError(), 267u);
  // The parent here is a file, so no folder can be made below it.
  EXPECT_FALSE(CreateDirectoryTreeW((file + L"\\sub").c_str()));
  EXPECT_TRUE(CreateDirectoryTree(Narrow(dir / L"n1\\n2").c_str()));
}

// Each case fills a fresh folder and tries to remove it. The two shell files don't count as
// content unless keepShellFiles is set, while any other file blocks the removal.
TEST(Directories, RemoveOneWithTheShellFilesRule) {
  ScratchFolder dir(L"rmdir");
  struct Case {
    std::vector<const wchar_t*> files;
    bool keepShellFiles;
    bool removed;
  };
  const Case cases[] = {
      {{}, false, true},
      {{L"thumbs.db"}, false, true},
      {{L"Thumbs.db", L"desktop.ini"}, false, true},
      {{L"desktop.ini"}, true, false},
      {{L"thumbs.db", L"other.txt"}, false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::wstring sub = dir / (L"d" + std::to_wstring(++n));
    CreateDirectoryW(sub.c_str(), nullptr);
    for (const wchar_t* f : c.files) {
      // Write takes a name relative to the scratch folder, so the scratch path and its backslash
      // are cut off: "<scratch>\d2" becomes "d2", giving "d2\thumbs.db".
      std::wstring path = dir.Write(sub.substr(dir.Path().size() + 1) + L"\\" + f, "x");
      // With these attributes set, the removal has to cope with hidden system files and not just
      // plain ones.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    }
    // The trailing backslash is deliberate: the path must be accepted with it.
    EXPECT_EQ(RemoveOneDirectoryW((sub + L"\\").c_str(), c.keepShellFiles), c.removed) << n;
    EXPECT_EQ(Exists(sub), !c.removed) << n;
    // A refused removal must leave everything in place. In the last case thumbs.db may not be
    // deleted before other.txt is found to block the folder.
    if (!c.removed) {
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY)) << n;
      for (const wchar_t* f : c.files) EXPECT_TRUE(Exists(sub + L"\\" + f)) << "kept when the removal fails";
    }
  }
  // A drive root stays a root however many backslashes end it.
  for (const wchar_t* root : {L"C:\\", L"c:\\\\", L"ab"}) {
    // The drive roots and the two-character text "ab" are all refused with the same error. The
    // message gives the length, which tells the three apart.
    EXPECT_FALSE(RemoveOneDirectoryW(root)) << std::wstring(root).size();
    EXPECT_EQ(GetLastError(), 161u) << std::wstring(root).size();
  }
  EXPECT_FALSE(RemoveOneDirectoryW((dir / L"none").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// Covers a tree three levels deep with a read-only file at the bottom, then a list of folders that
// must be refused whatever they contain.
TEST(Directories, RemoveTreeAndItsRefusals) {
  ScratchFolder dir(L"tree");
  dir.Write(L"t\\a.txt", "a");
  dir.Write(L"t\\s1\\b.txt", "b");
  std::wstring ro = dir.Write(L"t\\s1\\s2\\c.txt", "c");
  // A read-only file can't be deleted as it is, so the tree removal has to clear the attribute
  // itself.
  SetFileAttributesW(ro.c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(RemoveDirectoryTreeW((dir / L"t").c_str()));
  EXPECT_FALSE(Exists(dir / L"t"));

  wchar_t buffer[MAX_PATH];
  std::vector<std::wstring> refused;
  GetWindowsDirectoryW(buffer, MAX_PATH);
  // Copied at once, because the same buffer is filled again by the calls below.
  std::wstring windows = buffer;
  refused.push_back(windows);
  GetSystemDirectoryW(buffer, MAX_PATH);
  refused.push_back(buffer);
  SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, buffer);
  refused.push_back(buffer);
  SHGetFolderPathW(nullptr, CSIDL_PROFILE, nullptr, 0, buffer);
  std::wstring profile = buffer;
  refused.push_back(profile.substr(0, profile.rfind(L'\\')));
  refused.push_back(L"C:\\");
  // A trailing backslash must not make a refused folder look like a different one.
  refused.push_back(windows + L"\\");
  // These are the real folders of the prefix, not copies. If a refusal stopped working, this loop
  // would delete them and later tests would fail too.
  for (const std::wstring& path : refused) {
    EXPECT_FALSE(RemoveDirectoryTreeW(path.c_str(), 0, kTreePumpMessages)) << Narrow(path);
  }
  EXPECT_TRUE(Exists(windows + L"\\win.ini")) << "nothing was deleted";
  EXPECT_TRUE(Exists(windows + L"\\system32\\kernel32.dll"));
}

struct ListCase {
  const char* pattern;
  uint32_t options;
  std::vector<std::string> expected;
};

// Sizes are chosen so that totals tell which files were counted: a.txt 1, B.txt 2, c.log 3,
// thumbs.db 1 and sub\d.txt 4 bytes.
class Listing : public ::testing::Test {
 protected:
  void SetUp() override {
    // Distinct write times: c oldest, then a, then b.
    Stamp(dir.Write(L"c.log", "ccc"), 1);
    Stamp(dir.Write(L"a.txt", "a"), 2);
    Stamp(dir.Write(L"B.txt", "bb"), 3);
    // This file and the one in sub keep the current time, so the case sorted by time skips shell
    // files and expects the three stamped ones.
    dir.Write(L"thumbs.db", "t");
    dir.Write(L"sub\\d.txt", "dddd");
    root = Narrow(dir.Path());
  }
  // Sets the last write time to noon UTC on the given day of May 2020. The weekday field is left
  // at 0, as SystemTimeToFileTime ignores it.
  static void Stamp(const std::wstring& path, int day) {
    SYSTEMTIME st{2020, 5, 0, static_cast<WORD>(day), 12, 0, 0, 0};
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    FileHandle h(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    SetFileTime(h.Get(), nullptr, nullptr, &ft);
  }
  // Cuts the scratch folder off each path so that cases can list short names. Entries that don't
  // start with it, such as those listed with kNamesOnly, pass unchanged.
  std::vector<std::string> Strip(const Array& paths) const {
    std::vector<std::string> out;
    for (const String& p : paths) {
      std::string s = p.c_str();
      if (s.rfind(root + "\\", 0) == 0) s = s.substr(root.size() + 1);
      out.push_back(s);
    }
    return out;
  }

  ScratchFolder dir{L"list"};
  std::string root;
};

TEST_F(Listing, OptionsAndTotals) {
  // Sorting by name ignores case: a.txt comes before B.txt, although 'B' has the lower character
  // code. Folders appear just when a directory option is set, and thumbs.db is listed unless shell
  // files are skipped. The "/s" at the end of a pattern searches subfolders, as kRecurse does.
  const ListCase cases[] = {
      {"*.txt", listopt::kByName, {"a.txt", "B.txt"}},
      {"*.txt", listopt::kByName | listopt::kDescending, {"B.txt", "a.txt"}},
      {"*", listopt::kByTime | listopt::kSkipShellFiles, {"c.log", "a.txt", "B.txt"}},
      {"*", listopt::kByName, {"a.txt", "B.txt", "c.log", "thumbs.db"}},
      {"*", listopt::kByName | listopt::kDirectories | listopt::kSkipShellFiles, {"a.txt", "B.txt", "c.log", "sub"}},
      {"*", listopt::kDirectoriesOnly, {"sub"}},
      {"*.txt /s", listopt::kByName, {"a.txt", "B.txt", "sub\\d.txt"}},
      {"*.txt", listopt::kByName | listopt::kRecurse | listopt::kNamesOnly | listopt::kNoExtension, {"a", "B", "d"}},
      {"none*", 0, {}},
  };
  for (const ListCase& c : cases) {
    Array paths;
    Vector<FileInfo> infos;
    std::string pattern = root + "\\" + c.pattern;
    int64_t total = ListFiles(pattern.c_str(), c.options, &infos, &paths);
    EXPECT_EQ(Strip(paths), c.expected) << c.pattern;
    EXPECT_EQ(infos.Count(), static_cast<int32_t>(c.expected.size()));
    // 1 + 2 + 4 bytes: the total includes the file found in the subfolder.
    if (std::string(c.pattern) == "*.txt /s") {
      EXPECT_EQ(total, 7);
    }
  }
  Array paths;
  paths.Append("kept");
  // kAppend keeps the entry already in the array, so the count is 2. Either output may be null, as
  // this call and the next show.
  ListFiles((root + "\\a.txt").c_str(), listopt::kAppend, nullptr, &paths);
  EXPECT_EQ(paths.Count(), 2);
  Vector<FileInfo> infos;
  ListFiles((root + "\\B.txt").c_str(), 0, &infos, nullptr);
  ASSERT_EQ(infos.Count(), 1);
  EXPECT_STREQ(infos[0].name.c_str(), "B.txt");
  EXPECT_EQ(infos[0].Size(), 2u);
  EXPECT_EQ(infos[0].lastWrite.day, 3);
  EXPECT_EQ(infos[0].lastWrite.hour, 12) << "UTC unless local times are asked for";
}

// U+0436 has no place in the 8-bit code page, so the name comes back as "|" followed by its UTF-8
// bytes D0 B6. WidePath must turn that form back into the same UTF-16 name.
TEST_F(Listing, NamesOutsideTheCodePageComeMarked) {
  const wchar_t name[] = {L'\x0436', L'.', L'd', L'a', L't', 0};
  dir.Write(name, "x");
  Array paths;
  ListFiles((root + "\\*.dat").c_str(), listopt::kNamesOnly, nullptr, &paths);
  ASSERT_EQ(paths.Count(), 1);
  EXPECT_STREQ(paths[0].c_str(), "|\xD0\xB6.dat");
  EXPECT_TRUE(WidePath(paths[0]).EqualW(name));
}

TEST_F(Listing, CallbackSkipsAndCancels) {
  ListCallback skipLogs = [](void*, const FileInfo& info, const String&) {
    return info.name.EndsWith(".log") ? int(kListSkip) : int(kListAccept);
  };
  Array paths;
  int64_t total = ListFiles((root + "\\*").c_str(), listopt::kByName, nullptr, &paths, skipLogs);
  EXPECT_EQ(Strip(paths), (std::vector<std::string>{"a.txt", "B.txt", "thumbs.db"}));
  // 1 + 2 + 1 bytes: a skipped file is left out of the total as well as out of the list.
  EXPECT_EQ(total, 4);
  int calls = 0;
  // The context pointer carries the call counter, and the second call cancels. The listing then
  // returns kListingCancelled in place of a total.
  ListCallback cancel = [](void* context, const FileInfo&, const String&) {
    return ++*static_cast<int*>(context) == 2 ? int(kListCancel) : int(kListAccept);
  };
  EXPECT_EQ(ListFiles((root + "\\*").c_str(), 0, nullptr, &paths, cancel, &calls), kListingCancelled);
  EXPECT_EQ(GetLastError(), 1235u);
}

// A specification that fails adds a line to errors, and expansion goes on with the next one. The
// call still returns true.
TEST_F(Listing, SpecificationExpansionOnRealFiles) {
  String errors;
  Array output;
  uint64_t total = 0;
  FileSpecOptions options;
  options.lineNumbers = true;
  options.listOptions = listopt::kByName;
  std::string input = "*.txt;missing.txt\r\n*.tmp\r\n" + root + "\\A.TXT";
  EXPECT_TRUE(ExpandFileSpecifications(String(input.c_str()), String(root.c_str()), options,
                                       SystemFileSpecEnvironment(), errors, output, total));
  EXPECT_EQ(Strip(output), (std::vector<std::string>{"a.txt", "B.txt"}));
  // a.txt and B.txt give 1 + 2 bytes. The second mention of a.txt, spelled A.TXT, is recognised
  // without regard to case and not counted again.
  EXPECT_EQ(total, 3u);
  std::string expected =
      "The file \"missing.txt\" on line 1 does not exist.\r\n"
      "The file specification \"*.tmp\" on line 2 does not match any files.\r\n"
      "The file \"" +
      root + "\\a.txt\" occurs more than once.\r\n";
  EXPECT_EQ(std::string(errors.c_str()), expected);

  errors.Clear();
  output.Clear();
  // With an empty base folder a relative specification can't be resolved and gets its own message,
  // while the absolute path is still looked up.
  EXPECT_TRUE(ExpandFileSpecifications(String("*.tmp\r\nC:\\x.txt"), String(""), options, SystemFileSpecEnvironment(),
                                       errors, output, total));
  EXPECT_EQ(std::string(errors.c_str()),
            "The file specification \"*.tmp\" on line 1 is not an absolute path.  Please include the drive and "
            "directory.\r\nThe file \"C:\\x.txt\" on line 2 does not exist.\r\n");
}

// Sizes depend on the machine, so they are checked only against each other and against zero.
TEST(Drives, FactsOfTheSystemDrive) {
  uint64_t freeBytes = 0, totalBytes = 0;
  EXPECT_TRUE(DriveSpaceW(L"C:\\windows", freeBytes, totalBytes));
  EXPECT_GT(totalBytes, 0u);
  EXPECT_LE(freeBytes, totalBytes);
  EXPECT_GT(BytesPerClusterW(L"C:\\"), 0u);
  // The path below the drive need not exist: just the drive letter, in either case, matters here.
  EXPECT_TRUE(DriveExistsW(L"c:\\x"));
  EXPECT_EQ(DriveKindW(L"C:\\"), 0x3u);
  EXPECT_FALSE(DriveIsNetworkW(L"C:\\"));
  EXPECT_FALSE(DriveIsRemovableW(L"C:\\"));
  VolumeFacts facts;
  EXPECT_TRUE(VolumeFactsW(L"C:\\", facts));
  EXPECT_FALSE(facts.fileSystem.IsEmpty());
  EXPECT_FALSE(VolumeIsReadOnlyW(L"C:\\"));
  wchar_t letter = tvtest::UnmappedDriveLetter();
  ASSERT_NE(letter, 0);
  std::wstring missing = std::wstring(1, letter) + L":\\x";
  EXPECT_FALSE(DriveExistsW(missing.c_str()));
  EXPECT_EQ(DriveKindW(missing.c_str()), 0u);
  EXPECT_FALSE(DriveSpaceW(missing.c_str(), freeBytes, totalBytes));
  EXPECT_TRUE(VolumeIsReadOnlyW(missing.c_str())) << "no volume information counts as read-only";
  // For a network path the root is the server and the share together, ending in a backslash.
  EXPECT_TRUE(DriveRootW(L"\\\\srv\\share\\dir\\f").EqualW(L"\\\\srv\\share\\"));
}

TEST(Paths, LongShortAndAbsolute) {
  ScratchFolder dir(L"longshort");
  std::wstring path = dir.Write(L"a rather long file name.text", "x");
  String shortForm = ShortPathW(path.c_str());
  String longForm = LongPathW(shortForm.w_str());
  // Only the round trip is checked, so the test holds whether or not the file system gives the
  // file a separate short name.
  EXPECT_TRUE(longForm.EqualNoCaseW(path.c_str()));
  EXPECT_TRUE(LongPathW(L"C:\\no\\such\\file").EqualW(L"C:\\no\\such\\file")) << "unchanged when the system fails";
  String out;
  ASSERT_TRUE(SetCurrentDirectoryToW(dir.Path().c_str()));
  EXPECT_TRUE(MakeAbsolutePath("x.txt", nullptr, out));
  EXPECT_STREQ(out.c_str(), (Narrow(dir.Path()) + "\\x.txt").c_str());
  // The base folder need not exist: "..\y" from C:\a\b goes up one level to C:\a\y.
  EXPECT_TRUE(MakeAbsolutePath("..\\y", "C:\\a\\b", out));
  EXPECT_STREQ(out.c_str(), "C:\\a\\y");
  // Windows won't remove a folder that is a process's current directory, so the test must leave
  // the scratch folder before the destructor deletes it.
  SetCurrentDirectoryToW(L"C:\\");
}

}  // namespace
}  // namespace tv
