// The portable rules of the deferred operations: which pending restart
// operations an installation takes back, conditional deletion conditions,
// and the self-removal batch.
#include <gtest/gtest.h>

#include "lib/text/Array.h"
#include "uninstall/ConditionalDeletion.h"
#include "uninstall/DeferredRenames.h"
#include "uninstall/SelfRemoval.h"

namespace tv {
namespace {

// Goes through unsigned char, because a byte from 0x80 up would otherwise be sign-extended where
// char is signed: 0xE9 would become 0xFFE9.
String W(const char* ascii) {
  String w = String::Wide(TV_W(""));
  for (const char* p = ascii; *p; ++p) w.AppendW(static_cast<WChar>(static_cast<unsigned char>(*p)));
  return w;
}

// Keeps the low byte of each unit, which is exact for the ASCII texts compared here; other
// characters could come out alike.
std::string Narrow(const String& wide) {
  std::string out;
  for (int32_t i = 0; i < wide.Chars(); ++i) out += static_cast<char>(wide.AtW(i));
  return out;
}

// Ten entries make five pairs. The first, third and fifth are dropped, so two pairs, or 4 entries,
// remain in their old order. The set holds lower-case paths and the list mixed case, so they match
// only without regard to case.
TEST(PendingRenamesTest, RemovesMovesAndDeletionsOfWrittenFiles) {
  PathSet written;
  AddToPathSet(written, "c:\\app\\a.dll");
  AddToPathSet(written, "c:\\app\\gone.txt");
  Array entries;
  for (const char* e : {"\\??\\C:\\App\\tmp1.tmp", "!\\??\\C:\\APP\\A.DLL",   // move over a written file
                        "\\??\\C:\\Other\\t.tmp", "!\\??\\C:\\Other\\b.dll",  // someone else's move
                        "\\??\\C:\\APP\\GONE.TXT", "",                        // deletion of a written file
                        "\\??\\C:\\keep.txt", "",                             // other deletion
                        "", ""})                                              // empty deletion
    entries.Append(W(e));
  String log;
  PendingRenameCleaning result = CleanPendingRenameList(entries, written, &log);
  EXPECT_TRUE(result.changed);
  ASSERT_EQ(result.remaining.Count(), 4);
  EXPECT_EQ(Narrow(result.remaining[0]), "\\??\\C:\\Other\\t.tmp");
  EXPECT_EQ(Narrow(result.remaining[1]), "!\\??\\C:\\Other\\b.dll");
  EXPECT_EQ(Narrow(result.remaining[2]), "\\??\\C:\\keep.txt");
  EXPECT_EQ(Narrow(result.remaining[3]), "");
  ASSERT_EQ(result.recycle.Count(), 1);
  EXPECT_EQ(Narrow(result.recycle[0]), "C:\\App\\tmp1.tmp");
  // The log begins with one blank line and names the destination for a move, the source for a
  // deletion. Both appear in the lower case of the set, not as the list spells them.
  EXPECT_STREQ(log.c_str(),
               "\r\nFile \"c:\\app\\a.dll\" was removed from the list of pending moves.\r\n"
               "File \"c:\\app\\gone.txt\" was removed from the list of pending deletions.\r\n"
               "File \"\" was removed from the list of pending deletions.\r\n");
}

// One lone entry comes back as two, completed to a pair. This does not count as a change, which is
// reported only for entries taken out. The log pointer may be null.
TEST(PendingRenamesTest, OddCountGetsAnEmptyDestinationAndUntouchedListStays) {
  PathSet written;
  AddToPathSet(written, "c:\\x.txt");
  Array entries;
  entries.Append(W("\\??\\C:\\y.txt"));
  PendingRenameCleaning result = CleanPendingRenameList(entries, written, nullptr);
  EXPECT_FALSE(result.changed);
  ASSERT_EQ(result.remaining.Count(), 2);
  EXPECT_EQ(Narrow(result.remaining[1]), "");

  Array none;
  String log;
  result = CleanPendingRenameList(none, written, &log);
  EXPECT_FALSE(result.changed);
  EXPECT_TRUE(log.IsEmpty());  // an empty value writes nothing, not even the blank line
}

// Calls the condition alone, with no file behind it. The neighbouring stamps lie right at the
// limits of the day, 23:59:59 before and 0:00:00 after, so a date without a time must be compared
// by calendar day. With a time it is compared exactly: from 4:00 pm on, a file of 3:30 pm on the
// same day is kept.
TEST(ConditionalDeletionTest, ConditionsByKind) {
  const FileStamp day{2024, 3, 10, 15, 30, 0};
  const FileStamp dayBefore{2024, 3, 9, 23, 59, 59};
  const FileStamp dayAfter{2024, 3, 11, 0, 0, 0};
  struct Case {
    int8_t kind;
    const char* argument;
    FileStamp date;
    // Has to be 64 bits wide: cut to 32 bits, 5000000000 would become 705032704.
    uint64_t size;
    // A bad argument is a result of its own and not kKeep, so that the caller can report it.
    DeletionTest expected;
  } cases[] = {
      {DeletionKind::kAlways, "", day, 1, DeletionTest::kDelete},
      {42, "", day, 1, DeletionTest::kDelete},                                // an unknown kind deletes always
      {DeletionKind::kDateFrom, "3/10/2024", day, 0, DeletionTest::kDelete},  // date alone: same day
      {DeletionKind::kDateFrom, "3/10/2024", dayAfter, 0, DeletionTest::kDelete},
      {DeletionKind::kDateFrom, "3/10/2024", dayBefore, 0, DeletionTest::kKeep},
      {DeletionKind::kDateUntil, "3/10/2024", dayAfter, 0, DeletionTest::kKeep},
      {DeletionKind::kDateUntil, "3/10/2024", dayBefore, 0, DeletionTest::kDelete},
      {DeletionKind::kDateEquals, "3/10/2024", day, 0, DeletionTest::kDelete},
      {DeletionKind::kDateEquals, "3/10/2024 3:30:00pm", day, 0, DeletionTest::kDelete},
      {DeletionKind::kDateEquals, "3/10/2024 3:31:00pm", day, 0, DeletionTest::kKeep},
      {DeletionKind::kDateFrom, "3/10/2024 4:00:00pm", day, 0, DeletionTest::kKeep},
      {DeletionKind::kDateEquals, "no date", day, 0, DeletionTest::kBadArgument},
      {DeletionKind::kSizeEquals, "100", day, 100, DeletionTest::kDelete},
      {DeletionKind::kSizeEquals, "100", day, 101, DeletionTest::kKeep},
      {DeletionKind::kSizeAtLeast, "5000000000", day, 5000000000ULL, DeletionTest::kDelete},  // 64-bit sizes
      {DeletionKind::kSizeAtLeast, "5000000000", day, 4999999999ULL, DeletionTest::kKeep},
      {DeletionKind::kSizeAtMost, "10", day, 10, DeletionTest::kDelete},
      {DeletionKind::kSizeAtMost, "10", day, 11, DeletionTest::kKeep},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TestDeletionCondition(c.kind, c.argument, c.date, c.size), c.expected)
        << int(c.kind) << " " << c.argument << " size " << c.size;
  }
}

// A sub-folder of two levels gives two "rd" lines, "Un\Data" and then "Un", before the
// installation folder, since "rd" removes only empty folders. The text has no chcp line yet;
// BatchFileBytes puts it in front.
TEST(SelfRemovalTest, BatchTextRemovesProgramThenFoldersDeepestFirst) {
  String text = SelfRemovalBatchText(W("C:\\P\\Un\\Data\\Uninstall.exe"), W("C:\\P"), W("Un\\Data"),
                                     W("C:\\T\\x1\\delunins.bat"));
  EXPECT_EQ(Narrow(text),
            "@setlocal EnableExtensions DisableDelayedExpansion\r\n"
            ":Repeat\r\n"
            "del \"C:\\P\\Un\\Data\\Uninstall.exe\"\r\n"
            "if exist \"C:\\P\\Un\\Data\\Uninstall.exe\" goto Repeat\r\n"
            "CHOICE /T 3 /D Y\r\n"
            "rd \"C:\\P\\Un\\Data\"\r\n"
            "rd \"C:\\P\\Un\"\r\n"
            "rd \"C:\\P\"\r\n"
            "del \"C:\\T\\x1\\delunins.bat\"\r\n");
  // No sub-folder: only the installation folder.
  text = SelfRemovalBatchText(W("C:\\P\\u.exe"), W("C:\\P"), W("\\"), W("C:\\T\\d.bat"));
  EXPECT_EQ(Narrow(text),
            "@setlocal EnableExtensions DisableDelayedExpansion\r\n"
            ":Repeat\r\ndel \"C:\\P\\u.exe\"\r\nif exist \"C:\\P\\u.exe\" goto Repeat\r\nCHOICE /T 3 /D Y\r\n"
            "rd \"C:\\P\"\r\ndel \"C:\\T\\d.bat\"\r\n");
}

// The installation folder came from the user or the registry: between the
// quotes only "%" needs doubling (a "!" is safe, delayed expansion is off);
// the command characters are plain text there.
TEST(SelfRemovalTest, FolderNamesReachTheCommandsAsWritten) {
  // A folder as it is passed in, and the form in which it must appear in the batch. Each line end
  // character becomes one blank, so "\r\n" gives two and the path stays on one line.
  struct Case {
    const char* folder;
    const char* written;
  };
  const Case cases[] = {
      {"C:\\Q %OS% y", "C:\\Q %%OS%% y"},
      {"C:\\a%%b", "C:\\a%%%%b"},
      {"C:\\Tom & Jerry", "C:\\Tom & Jerry"},
      {"C:\\x^", "C:\\x^"},
      {"C:\\Hi!", "C:\\Hi!"},
      {"C:\\Program Files (x86)\\a;b", "C:\\Program Files (x86)\\a;b"},
      // A quote cannot be in a folder name, but the registry can hold one:
      // the text after it is escaped, so no command can follow.
      {"C:\\a\" & calc & \"", "C:\\a\" ^& calc ^& \""},
      {"C:\\line\r\nbreak", "C:\\line  break"},
  };
  for (const Case& c : cases) {
    const std::string folder = c.folder;
    const std::string written = c.written;
    // The program's path is built from the same folder, so the name is checked in all four places:
    // "del", "if exist" and both "rd" lines.
    String text = SelfRemovalBatchText(W((folder + "\\Un\\u.exe").c_str()), W(c.folder), W("Un"), W("C:\\T\\d.bat"));
    EXPECT_EQ(Narrow(text),
              "@setlocal EnableExtensions DisableDelayedExpansion\r\n"
              ":Repeat\r\n"
              "del \"" +
                  written +
                  "\\Un\\u.exe\"\r\n"
                  "if exist \"" +
                  written +
                  "\\Un\\u.exe\" goto Repeat\r\n"
                  "CHOICE /T 3 /D Y\r\n"
                  "rd \"" +
                  written +
                  "\\Un\"\r\n"
                  "rd \"" +
                  written +
                  "\"\r\n"
                  "del \"C:\\T\\d.bat\"\r\n")
        << c.folder;
  }
}

// The "rd" follows the batch after a single "&", so it runs whatever exit code the batch leaves,
// and by then the batch has deleted itself and the folder is empty. Paths are quoted only if they
// hold a blank or a command character. The additional outer pair of quotes is there because the
// interpreter strips the first and the last quote after "/c", which leaves the inner ones whole.
TEST(SelfRemovalTest, ArgumentsRemoveThePrivateFolderAfterTheBatch) {
  EXPECT_EQ(Narrow(SelfRemovalArguments(W("C:\\T\\TVUN12~1\\delunins.bat"), W("C:\\T\\TVUN12~1"))),
            "/c C:\\T\\TVUN12~1\\delunins.bat & rd C:\\T\\TVUN12~1");
  EXPECT_EQ(Narrow(SelfRemovalArguments(W("C:\\My T\\u\\delunins.bat"), W("C:\\My T\\u"))),
            "/c \"\"C:\\My T\\u\\delunins.bat\" & rd \"C:\\My T\\u\"\"");
  // Without a private folder there is nothing to remove, so the "rd" part is left out.
  EXPECT_EQ(Narrow(SelfRemovalArguments(W("C:\\d.bat"), W(""))), "/c C:\\d.bat");
  // The temporary folder of a user named "Tom&Jerry": quoted, or the "&"
  // would end the command there.
  EXPECT_EQ(Narrow(SelfRemovalArguments(W("C:\\Users\\TOM&JE~1\\T\\delunins.bat"), W("C:\\Users\\TOM&JE~1\\T"))),
            "/c \"\"C:\\Users\\TOM&JE~1\\T\\delunins.bat\" & rd \"C:\\Users\\TOM&JE~1\\T\"\"");
  EXPECT_EQ(Narrow(SelfRemovalArguments(W("C:\\A(1)\\d.bat"), W("C:\\A(1)"))),
            "/c \"\"C:\\A(1)\\d.bat\" & rd \"C:\\A(1)\"\"");
}

// The interpreter reads a batch in the current code page, so the chcp line must come first, before
// any path, and is itself plain ASCII. ASCII text gets 1252 even where UTF-8 is allowed.
TEST(SelfRemovalTest, CodePageLineByContentAndSystem) {
  String ascii = W("del \"C:\\a\"\r\n");
  EXPECT_STREQ(BatchFileBytes(ascii, true).c_str(), "@chcp 1252 >nul\r\ndel \"C:\\a\"\r\n");
  String accented = W("rd \"C:\\");
  // Added on its own because W takes ASCII only. This one character decides the form: C3 A9 behind
  // "chcp 65001" if the flag is true, the single byte E9 behind "chcp 1252" if it is false.
  accented.AppendW(static_cast<WChar>(0xE9));
  accented.AppendW(TV_W("\"\r\n"));
  EXPECT_STREQ(BatchFileBytes(accented, true).c_str(), "@chcp 65001 >nul\r\nrd \"C:\\\xC3\xA9\"\r\n");
  EXPECT_STREQ(BatchFileBytes(accented, false).c_str(), "@chcp 1252 >nul\r\nrd \"C:\\\xE9\"\r\n");
}

}  // namespace
}  // namespace tv
