// The uninstaller on the real registry and files of the test prefix: the
// messages that end it early, the declined question, associations restored
// from their backup values, a folder that still holds a user's file, the
// progress of the steps, the restart a deletion left for it asks for, a
// desktop folder that goes without the desktop it sat on, and the author's
// registry entry lines removed where the installation wrote them.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lib/file/Handles.h"
#include "lib/file/PathEncoding.h"
#include "lib/registry/RegistryKey.h"
#include "lib/text/CodePage.h"
#include "payload/Settings.h"
#include "uninstall/ConditionalDeletion.h"
#include "uninstall/DeferredRenames.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallFile.h"
#include "uninstall/Uninstaller.h"

namespace tv {
namespace {

// Box texts and status lines arrive as UTF-16. Turning them into UTF-8 lets them be compared with
// plain literals and with paths built from std::string.
std::string Utf8(const String& textW) { return FromUtf16(textW, kCodePageUtf8).c_str(); }
String W(const char* utf8) { return ToUtf16(String(utf8), kCodePageUtf8); }

// The boxes the run showed, and the answer each question gets.
struct Boxes {
  // Texts and types grow in step, one entry for each box. A test that clears just the texts
  // between runs can therefore no longer match the two by index.
  std::vector<std::string> texts;
  std::vector<uint32_t> types;
  // Yes by default, so a test has to set this to IDNO to decline. It applies to each yes/no box of
  // a run, the restart question included.
  int answer = IDYES;
  // Starts at -1, a value the tests do not expect from the uninstaller, so that a run that never
  // asked to exit can be told from one that did.
  int exitCode = -1;
  std::vector<int> progress;
  int restarts = 0;
  // Boxes, the progress window's opening and closing, status lines and
  // progress values, in the order they came.
  std::vector<std::string> events;
};
// The box, exit and restart hooks have no context parameter, so they reach the current test's
// record through this pointer. SetUp points it at the fixture's member and TearDown clears it.
Boxes* boxes = nullptr;

// Stands in for the message box and returns at once, so a run never waits for a user. MB_YESNO is
// a single bit that none of the icon values share, so the test of the type works whatever icon is
// added; boxes without it get IDOK.
int RecordBox(const String& textW, const String&, uint32_t type) {
  boxes->events.push_back("box " + Utf8(textW));
  boxes->texts.push_back(Utf8(textW));
  boxes->types.push_back(type);
  return (type & MB_YESNO) ? boxes->answer : IDOK;
}

// Only notes the code. Because it returns, the uninstaller's code goes on after the call and the
// test can examine what it left behind.
void RecordExit(int code) { boxes->exitCode = code; }
// The progress hooks record into the Boxes they are given back, so a hook
// handed another context records nowhere.
void RecordProgress(void* progressContext, int percent) {
  Boxes& into = *static_cast<Boxes*>(progressContext);
  into.progress.push_back(percent);
  into.events.push_back("progress " + std::to_string(percent));
}
void RecordStatus(void* progressContext, const String& textW) {
  static_cast<Boxes*>(progressContext)->events.push_back("status " + Utf8(textW));
}
void RecordProgressWindow(void* progressContext, bool open) {
  static_cast<Boxes*>(progressContext)->events.push_back(open ? "open" : "close");
}
void RecordRestart() { ++boxes->restarts; }

// Also true for a folder, since Windows reports attributes for both. The desktop test uses it that
// way.
bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper alone and not
// the calling test, which carries on with the failure recorded.
void WriteFile8(const std::string& path, const char* text) {
  // CREATE_ALWAYS empties a file that is already there, so a test that runs its steps in a loop
  // can write the same file again.
  FileHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file) << path;
  DWORD written = 0;
  WriteFile(file.Get(), text, static_cast<DWORD>(strlen(text)), &written, nullptr);
}

// A run needs two things to agree: the registration, whose InstallLocation names the folder, and
// the Uninstall.DAT inside that folder. Tests call Register, create files, record them, call
// WriteData and then Run; the hooks collect what the run showed into boxes_.
class UninstallerRun : public ::testing::Test {
 protected:
  void SetUp() override {
    boxes = &boxes_;
    // Just the box and the exit are hooked for each test. Tests that look at progress, status, the
    // window or the restart set those hooks themselves.
    hooks_.messageBox = &RecordBox;
    hooks_.exitNow = &RecordExit;
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // The process id in both the folder and the product name keeps two test processes on one
    // machine from touching each other's files and registration.
    folder_ = std::string(temp) + "tv-uninstaller-" + std::to_string(GetCurrentProcessId());
    name_ = "TV Uninstaller Test " + std::to_string(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  }
  // Removes whatever a test may have left, whether it passed or stopped halfway. Results are
  // ignored, since after a successful run most of these things are already gone.
  void TearDown() override {
    RegistryKey root;
    // Uses the same 32-bit registry view as Register. On 64-bit Windows the default view of a
    // 64-bit process would not show the key.
    if (root.Open(HKEY_LOCAL_MACHINE, String(kUninstallRootPath), kRegOpenExisting, kRegAccessFull | kRegView32)) {
      root.DeleteKey(String(name_.c_str()));
    }
    for (const char* key : {".tvq1", ".tvq2", "TvQType1", "TvQType2", "TvQType3", ".tvq3"}) {
      RegistryKey classes;
      if (classes.Open(HKEY_CLASSES_ROOT, String(), kRegOpenExisting, kRegAccessFull)) classes.DeleteKey(key);
    }
    // RemoveDirectory takes empty folders only, so the files go first, then the inner folder, then
    // the outer one. A test that creates another file in this folder must add it to this list.
    for (const char* file : {"\\a.txt", "\\sub\\mine.txt", "\\sub\\b.txt", "\\later.txt", "\\Uninstall.DAT"}) {
      DeleteFileA((folder_ + file).c_str());
    }
    RemoveDirectoryA((folder_ + "\\sub").c_str());
    RemoveDirectoryA(folder_.c_str());
    boxes = nullptr;
  }

  // Writes the least the tests need for a registered product. An empty location is allowed and
  // gives the "corrupt" case. Calling it again overwrites the values, which lets one test move
  // from one state to the next.
  void Register(const char* installLocation, uint64_t scriptOptions = ScriptOptionMask(2)) {
    RegistryKey key;
    String path(kUninstallRootPath);
    path += "\\";
    path += name_.c_str();
    ASSERT_NE(key.Open(HKEY_LOCAL_MACHINE, path, 0, kRegAccessFull | kRegView32), kRegOpenFailed);
    ASSERT_TRUE(key.WriteTextW(W("InstallLocation"), W(installLocation)));
    // The option bits are stored as decimal text and not as a number value, so the 64-bit mask
    // goes through to_string.
    ASSERT_TRUE(key.WriteText("ProductFlags", std::to_string(scriptOptions).c_str()));
  }

  // Looks in the 32-bit view that Register writes to. The tests use it to tell a finished run,
  // which removes the key, from one that ended early and must keep it for another try.
  bool RegistrationExists() {
    String path(kUninstallRootPath);
    path += "\\";
    path += name_.c_str();
    return RegistryKeyExists(HKEY_LOCAL_MACHINE, ToUtf16(path, kCodePageAnsi), true, kRegView32);
  }

  // Adds the four messages whose texts the tests compare, then writes the file where the
  // uninstaller looks for it. The caller's data is changed, so its own messages under 53, 34, 58
  // or 10 would be replaced.
  void WriteData(UninstallData& data) {
    SetUninstallMessage(data, 53, W("Remove it?"));
    SetUninstallMessage(data, 34, W("Done."));
    SetUninstallMessage(data, 58, W("Not removed:"));
    // The %s takes the list of leftovers, one line each, made of message 58, a space and the path.
    // With one file left the box reads "Some parts stayed:", a line break, "Not removed: " with
    // the path, and a final line break.
    SetUninstallMessage(data, 10, W("Some parts stayed:\r\n%s"));
    ASSERT_TRUE(WriteUninstallFile(data, UninstallFilePath(String(folder_.c_str()))));
  }

  // The result is true when the uninstallation was completed, and false when it could not start,
  // was declined or left something behind. The outcome structure is not examined.
  bool Run(bool automatic) {
    UninstallOutcome outcome;
    return UninstallProduct(String(name_.c_str()), automatic, hooks_, outcome);
  }

  Boxes boxes_;
  UninstallerHooks hooks_;
  std::string folder_;
  std::string name_;
};

TEST_F(UninstallerRun, EndsEarlyWithItsMessages) {
  // Not registered.
  EXPECT_FALSE(Run(false));
  // Asserted because the next line reads element 0, which would not exist if no box had been
  // shown.
  ASSERT_EQ(boxes_.texts.size(), 1u);
  EXPECT_EQ(boxes_.texts[0], "No product named '" + name_ + "' is installed.");
  // The type also carries button bits, so the icon bits are masked out before the comparison.
  EXPECT_EQ(boxes_.types[0] & MB_ICONMASK, static_cast<uint32_t>(MB_ICONERROR));
  // Automatic: no box at all.
  boxes_.texts.clear();
  EXPECT_FALSE(Run(true));
  EXPECT_TRUE(boxes_.texts.empty());

  // Registered without a location.
  Register("");
  // Emptied before each further run so that the count of one refers to that run alone.
  boxes_.texts.clear();
  EXPECT_FALSE(Run(false));
  ASSERT_EQ(boxes_.texts.size(), 1u);
  EXPECT_EQ(boxes_.texts[0],
            "The uninstall information for " + name_ + " is corrupt.\r\n\r\nThe uninstallation cannot be performed.");

  // Registered, but Uninstall.DAT is missing.
  Register(folder_.c_str());
  boxes_.texts.clear();
  EXPECT_FALSE(Run(false));
  ASSERT_EQ(boxes_.texts.size(), 1u);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // check. The code number and whatever follows it are left out of the comparison.
  EXPECT_EQ(boxes_.texts[0].rfind("The uninstall information for " + name_ +
                                      " could not be loaded.\r\n\r\nFilepath: " + folder_ + "\\Uninstall.DAT\r\nCode ",
                                  0),
            0u)
      << boxes_.texts[0];
  // A run that could not load its data must leave the registration, or the product could no longer
  // be found for another attempt.
  EXPECT_TRUE(RegistrationExists());
}

TEST_F(UninstallerRun, DecliningTheQuestionChangesNothing) {
  Register(folder_.c_str());
  WriteFile8(folder_ + "\\a.txt", "a");
  UninstallData data;
  RecordUninstallItem(data, String((folder_ + "\\a.txt").c_str()), UninstallItemKind::kFile);
  WriteData(data);
  // With No as the answer the run must stop before its first change: the recorded file,
  // Uninstall.DAT and the registration are all checked below.
  boxes_.answer = IDNO;
  EXPECT_FALSE(Run(false));
  // A declined question is the one case here in which the exit hook's code is checked, and it has
  // to be 1.
  EXPECT_EQ(boxes_.exitCode, 1);
  ASSERT_EQ(boxes_.texts.size(), 1u);
  EXPECT_EQ(boxes_.texts[0], "Remove it?");
  EXPECT_TRUE(FileExists(folder_ + "\\a.txt"));
  EXPECT_TRUE(FileExists(folder_ + "\\Uninstall.DAT"));
  EXPECT_TRUE(RegistrationExists());
}

TEST_F(UninstallerRun, KeepsAFolderWithAUsersFileAndTheFileHeldOpen) {
  Register(folder_.c_str());
  CreateDirectoryA((folder_ + "\\sub").c_str(), nullptr);
  WriteFile8(folder_ + "\\a.txt", "a");
  WriteFile8(folder_ + "\\sub\\b.txt", "b");
  WriteFile8(folder_ + "\\sub\\mine.txt", "the user's");
  UninstallData data;
  // The folder is recorded before the file inside it. The user's file is never recorded, so the
  // folder cannot become empty and has to stay.
  RecordUninstallItem(data, String((folder_ + "\\sub").c_str()), UninstallItemKind::kFolder);
  RecordUninstallItem(data, String((folder_ + "\\a.txt").c_str()), UninstallItemKind::kFile);
  RecordUninstallItem(data, String((folder_ + "\\sub\\b.txt").c_str()), UninstallItemKind::kFile);
  WriteData(data);
  // Share mode 0 denies other opens, including the one a deletion needs, so the uninstaller cannot
  // remove this file while the handle lives. That gives a repeatable failure for just one of the
  // items.
  FileHandle held(CreateFileA((folder_ + "\\a.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held);
  EXPECT_FALSE(Run(false));
  // Releases the file now, because the second run further down has to succeed in deleting it.
  held.Reset();
  EXPECT_TRUE(FileExists(folder_ + "\\a.txt"));
  EXPECT_FALSE(FileExists(folder_ + "\\sub\\b.txt"));
  EXPECT_TRUE(FileExists(folder_ + "\\sub\\mine.txt"));
  ASSERT_EQ(boxes_.texts.size(), 2u);
  // Names the locked file only. The folder kept for the user's file is not reported as a leftover.
  EXPECT_EQ(boxes_.texts[1], "Some parts stayed:\r\nNot removed: " + folder_ + "\\a.txt\r\n");
  EXPECT_EQ(boxes_.types[1] & MB_ICONMASK, static_cast<uint32_t>(MB_ICONWARNING));
  UninstallData rewritten;
  ASSERT_EQ(ReadUninstallFile(UninstallFilePath(String(folder_.c_str())), rewritten), 0);
  // The rewritten file lists just what still has to be done: the deleted file and the folder that
  // was kept are both gone from it.
  ASSERT_EQ(rewritten.items.Count(), 1);
  EXPECT_EQ(std::string(rewritten.items[0].c_str()), folder_ + "\\a.txt");
  // The messages must outlive the rewrite, since the next run takes its question and closing text
  // from this same file.
  EXPECT_EQ(Utf8(UninstallMessage(rewritten, 53)), "Remove it?");
  EXPECT_TRUE(RegistrationExists());

  // The second run, with the file free, finishes.
  boxes_.texts.clear();
  // The rewritten Uninstall.DAT and the surviving registration are enough for another run. This
  // one also removes the two of them, as nothing is left to retry.
  EXPECT_TRUE(Run(false));
  EXPECT_FALSE(FileExists(folder_ + "\\a.txt"));
  EXPECT_FALSE(FileExists(folder_ + "\\Uninstall.DAT"));
  EXPECT_FALSE(RegistrationExists());
  ASSERT_EQ(boxes_.texts.size(), 2u);
  EXPECT_EQ(boxes_.texts[1], "Done.");
}

TEST_F(UninstallerRun, AssociationsComeBackFromTheirBackups) {
  Register(folder_.c_str());
  // The earlier content is kept in a value named after the product with " Backup" added, stored in
  // the same key as the value it replaced. The uninstaller has to build the same name to find it.
  const String backup = String((name_ + " Backup").c_str());
  {
    RegistryKey k;
    // An extension that had another type before: restored, kept.
    ASSERT_NE(k.Open(HKEY_CLASSES_ROOT, ".tvq1", 0, kRegAccessFull), kRegOpenFailed);
    // An empty name stands for the key's default value, which holds the type of an extension and
    // the command line of a verb.
    k.WriteText("", "TvQType1");
    k.WriteText(backup, "EarlierType");
    k.CloseAll();
    ASSERT_NE(k.Open(HKEY_CLASSES_ROOT, "TvQType1\\shell\\open\\command", 0, kRegAccessFull), kRegOpenFailed);
    k.WriteText("", "tool.exe \"%1\"");
    k.CloseAll();
    // Nothing before: both keys go.
    ASSERT_NE(k.Open(HKEY_CLASSES_ROOT, ".tvq2", 0, kRegAccessFull), kRegOpenFailed);
    k.WriteText("", "TvQType2");
    k.CloseAll();
    ASSERT_NE(k.Open(HKEY_CLASSES_ROOT, ".tvq2\\OpenWithProgids", 0, kRegAccessFull), kRegOpenFailed);
    // This entry sits in a subkey of the extension. It must not keep .tvq2 alive once the type it
    // names has been removed.
    k.WriteText("TvQType2", "");
    k.CloseAll();
    ASSERT_NE(k.Open(HKEY_CLASSES_ROOT, "TvQType2\\shell\\open\\command", 0, kRegAccessFull), kRegOpenFailed);
    k.WriteText("", "tool.exe");
    k.CloseAll();
    // A command that replaced an earlier one: restored, the verb stays.
    ASSERT_NE(k.Open(HKEY_CLASSES_ROOT, ".tvq3", 0, kRegAccessFull), kRegOpenFailed);
    k.WriteText("", "TvQType3");
    k.CloseAll();
    ASSERT_NE(k.Open(HKEY_CLASSES_ROOT, "TvQType3\\shell\\edit\\command", 0, kRegAccessFull), kRegOpenFailed);
    k.WriteText("", "new.exe");
    // Here the backup is in the command key and not in the extension's key, so it is the verb's
    // command that gets restored.
    k.WriteText(backup, "old.exe");
    k.CloseAll();
  }
  UninstallData data;
  AddAssociationRecord(data, ".tvq1", "TvQType1", "open");
  AddAssociationRecord(data, ".tvq2", "TvQType2", "open");
  AddAssociationRecord(data, ".tvq3", "TvQType3", "edit");
  WriteData(data);
  // An automatic run answers for itself, so no box may appear even though WriteData stored a
  // question and a closing text.
  EXPECT_TRUE(Run(true));
  EXPECT_TRUE(boxes_.texts.empty());

  RegistryKey k;
  ASSERT_NE(k.Open(HKEY_CLASSES_ROOT, ".tvq1", kRegOpenExisting, kRegAccessRead), kRegOpenFailed);
  EXPECT_STREQ(k.ReadText("").c_str(), "EarlierType");
  // Once restored, the backup value has to go too, or it would stay as a trace of the removed
  // product.
  EXPECT_FALSE(k.ValueExists(backup));
  k.CloseAll();
  // The type's key goes even though its extension stays: .tvq1 points to EarlierType again and no
  // longer needs TvQType1.
  EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, W("TvQType1"), true));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, W(".tvq2"), true));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CLASSES_ROOT, W("TvQType2"), true));
  ASSERT_NE(k.Open(HKEY_CLASSES_ROOT, "TvQType3\\shell\\edit\\command", kRegOpenExisting, kRegAccessRead),
            kRegOpenFailed);
  EXPECT_STREQ(k.ReadText("").c_str(), "old.exe");
  EXPECT_FALSE(k.ValueExists(backup));
}

TEST_F(UninstallerRun, FontsLeaveTheFontFolderAndTheFontList) {
  Register(folder_.c_str());
  const char* face = "TV Uninstaller Face (TrueType)";
  char windows[MAX_PATH] = {};
  GetWindowsDirectoryA(windows, MAX_PATH);
  const std::string fontFile = std::string(windows) + "\\Fonts\\tvuninstallerface.ttf";
  // Any bytes will do, because the test is about removing the file and its list entry and never
  // draws with the font.
  WriteFile8(fontFile, "not really a font");
  {
    RegistryKey fonts;
    ASSERT_NE(fonts.Open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0,
                         kRegAccessFull),
              kRegOpenFailed);
    ASSERT_TRUE(fonts.WriteText(face, "tvuninstallerface.ttf"));
    RegistryKey key;
    String path(kUninstallRootPath);
    path += "\\";
    path += name_.c_str();
    ASSERT_NE(key.Open(HKEY_LOCAL_MACHINE, path, kRegOpenExisting, kRegAccessFull | kRegView32), kRegOpenFailed);
    // Builds the stored list: face and file name, each in double quotes with nothing between them,
    // so the value reads "TV Uninstaller Face (TrueType)""tvuninstallerface.ttf".
    String list("\"");
    list += face;
    list += "\"\"tvuninstallerface.ttf\"";
    ASSERT_TRUE(key.WriteText("ProductFonts", list));
  }
  UninstallData data;
  // No items are recorded, so the font can be found only through the ProductFonts value of the
  // registration.
  WriteData(data);
  EXPECT_TRUE(Run(true));
  EXPECT_FALSE(FileExists(fontFile));
  RegistryKey fonts;
  ASSERT_NE(fonts.Open(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", kRegOpenExisting,
                       kRegAccessRead),
            kRegOpenFailed);
  EXPECT_FALSE(fonts.ValueExists(face));
  // The font lies outside the test folder and TearDown does not know it, so it is deleted here in
  // case the run left it.
  DeleteFileA(fontFile.c_str());
}

TEST_F(UninstallerRun, ProgressCountsEveryListItemAndAWaitingDeletionAsksForTheRestart) {
  const std::string later = folder_ + "\\later.txt";
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic ? "automatic" : "asking");
    // A completed run removes the registration, the files and Uninstall.DAT, so the second pass
    // has to set everything up again.
    Register(folder_.c_str());
    CreateDirectoryA((folder_ + "\\sub").c_str(), nullptr);
    WriteFile8(folder_ + "\\a.txt", "a");
    WriteFile8(folder_ + "\\sub\\b.txt", "b");
    WriteFile8(later, "deleted at the restart only");
    UninstallData data;
    RecordUninstallItem(data, String((folder_ + "\\sub").c_str()), UninstallItemKind::kFolder);
    RecordUninstallItem(data, String((folder_ + "\\a.txt").c_str()), UninstallItemKind::kFile);
    // Counts as a list item although it is no file. The values 31 and 71 sent for the two files
    // lie 40 apart, 20 for each of the two places between them, so the registry entry and the
    // folder take their share of the bar without sending a value of their own.
    RecordUninstallItem(data, String("\\HKCU\\Software\\TV Uninstaller Test\\Name"), UninstallItemKind::kRegistryValue);
    RecordUninstallItem(data, String((folder_ + "\\sub\\b.txt").c_str()), UninstallItemKind::kFile);
    FileDeletion& deletion = data.conditionalDeletions.Append();
    // A bare name, without a folder. It has to be found in the installation folder, as the full
    // path in later shows.
    deletion.FileSpec = "later.txt";
    deletion.Flags = DeletionFlag::kDuringUninstallation | DeletionFlag::kOnlyAtRestart;
    SetUninstallMessage(data, 74, W("Restart now?"));
    WriteData(data);
    hooks_.progress = &RecordProgress;
    hooks_.progressContext = &boxes_;
    hooks_.restartWindows = &RecordRestart;
    // Assigning a fresh object clears the record in place. Its address stays the same, so the
    // global pointer and the progress context remain valid.
    boxes_ = Boxes();

    EXPECT_TRUE(Run(automatic));
    // Four items: the files are the second and the fourth.
    EXPECT_EQ(boxes_.progress, (std::vector<int>{1, 3, 5, 10, 31, 71, 92, 93, 95, 96, 97, 98, 100}));
    // Asked for once in both passes. The automatic run shows no question and restarts directly;
    // the other one does so because the recorded answer is Yes.
    EXPECT_EQ(boxes_.restarts, 1);
    // The deletion is only scheduled, so the file is still there after the run. Having it wait
    // does not count as a failure, and the registration goes all the same.
    EXPECT_TRUE(FileExists(later));
    EXPECT_FALSE(RegistrationExists());
    if (automatic) {
      EXPECT_TRUE(boxes_.texts.empty());
    } else {
      ASSERT_EQ(boxes_.texts.size(), 3u);
      EXPECT_EQ(boxes_.texts[1], "Done.");
      EXPECT_EQ(boxes_.texts[2], "Restart now?");
      EXPECT_EQ(boxes_.types[2], static_cast<uint32_t>(MB_YESNO | MB_ICONQUESTION));
    }
    // The prefix keeps no deletion of ours for its next start.
    PathSet scheduled;
    String key = later.c_str();
    key.ToLower();
    AddToPathSet(scheduled, key);
    CleanPendingRenames(scheduled, nullptr);
  }
}

TEST_F(UninstallerRun, ADesktopFolderGoesAndTheDesktopStays) {
  char desktop[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_COMMON_DESKTOPDIRECTORY | CSIDL_FLAG_CREATE, nullptr,
                                         SHGFP_TYPE_CURRENT, desktop)));
  // The test prefix's common desktop holds nothing else: it would count as
  // empty once the product's folder is gone.
  const std::string productFolder = std::string(desktop) + "\\" + name_;
  // No allowance for a folder that already exists: its unknown content could keep it from becoming
  // empty and would spoil the check.
  ASSERT_TRUE(CreateDirectoryA(productFolder.c_str(), nullptr));
  WriteFile8(productFolder + "\\Desktop.ini", "[.ShellClassInfo]\r\n");
  Register(folder_.c_str());
  UninstallData data;
  RecordUninstallItem(data, String((productFolder + "\\Desktop.ini").c_str()), UninstallItemKind::kFile);
  RecordUninstallItem(data, String(productFolder.c_str()), UninstallItemKind::kFolder);
  WriteData(data);

  EXPECT_TRUE(Run(true));
  EXPECT_FALSE(FileExists(productFolder));
  // The desktop is the parent of a removed folder and may be empty by now. The uninstaller must
  // not climb up and delete it as well.
  EXPECT_TRUE(FileExists(desktop));
  CreateDirectoryA(desktop, nullptr);  // for the tests after this one, should it have gone
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

// The [Registry2] lines are read as the installation read them: a value
// whose name keeps text after its closing quote, one with a doubled quote
// outside quotes, a key with "\HKAU\" inside its path (an ordinary key
// there) and a key line; each is removed where it was written.
TEST_F(UninstallerRun, RegistryEntryLinesGoWhereTheyWereWritten) {
  Register(folder_.c_str());
  const std::string base = "Software\\TvQRegistry2 " + std::to_string(GetCurrentProcessId());
  {
    RegistryKey k;
    ASSERT_NE(k.Open(HKEY_CURRENT_USER, String(base.c_str()), 0, kRegAccessFull), kRegOpenFailed);
    // The name is "a"b with its quotes. In the entry line it stands just like that, and the quotes
    // have to stay part of the name; SplitFields would instead drop them, as its "q"tail case
    // shows.
    ASSERT_TRUE(k.WriteText("\"a\"b", "1"));
    // The name holds one quote, and the entry line writes it doubled as a""b. Reading has to
    // reduce the pair to one even though the field does not begin with a quote.
    ASSERT_TRUE(k.WriteText("a\"b", "2"));
    ASSERT_TRUE(k.WriteText("Kept", "3"));
    k.CloseAll();
    // HKAU stands in the middle of the path here. Taking it for a root would send the removal to
    // the wrong place and leave this key behind.
    ASSERT_NE(k.Open(HKEY_CURRENT_USER, String((base + "\\HKAU\\X").c_str()), 0, kRegAccessFull), kRegOpenFailed);
    ASSERT_TRUE(k.WriteText("N", "4"));
    k.CloseAll();
    ASSERT_NE(k.Open(HKEY_CURRENT_USER, String((base + "\\Empty").c_str()), 0, kRegAccessFull), kRegOpenFailed);
  }
  const std::string key = "\\HKCU\\" + base;
  UninstallData data;
  // The line for Kept ends in 0 where the other value lines end in 1, and its value must stay. The
  // entries go from the value N to its key X and then to HKAU, so in file order each key has been
  // emptied by the time its own line comes.
  data.registry2 = String((key + ",\"a\"b,1,1,0,1\r\n" + key + ",a\"\"b,1,2,0,1\r\n" + key + ",Kept,1,3,0,0\r\n" + key +
                           "\\HKAU\\X,N,1,4,0,1\r\n" + key + "\\HKAU\\X\r\n" + key + "\\HKAU\r\n" + key + "\\Empty\r\n")
                              .c_str());
  WriteData(data);
  EXPECT_TRUE(Run(true));
  EXPECT_TRUE(boxes_.texts.empty());

  RegistryKey k;
  // The base key itself has to survive, because it still holds Kept and no line names it as a key.
  ASSERT_NE(k.Open(HKEY_CURRENT_USER, String(base.c_str()), kRegOpenExisting, kRegAccessRead), kRegOpenFailed);
  EXPECT_FALSE(k.ValueExists("\"a\"b"));
  EXPECT_FALSE(k.ValueExists("a\"b"));
  EXPECT_STREQ(k.ReadText("Kept").c_str(), "3");
  EXPECT_EQ(k.SubkeyCount(), 0);  // HKAU\X and Empty went, each when emptied
  k.CloseAll();
  // TearDown does not know this key, so the test removes it itself, together with the value that
  // was meant to stay.
  RegDeleteTreeA(HKEY_CURRENT_USER, base.c_str());
  RegDeleteKeyA(HKEY_CURRENT_USER, base.c_str());
}

TEST_F(UninstallerRun, TheProgressWindowShowsTheStepsBetweenTheQuestionAndTheLastBox) {
  hooks_.progress = &RecordProgress;
  hooks_.status = &RecordStatus;
  hooks_.progressWindow = &RecordProgressWindow;
  // Must be the fixture's own record, since the three progress hooks write to the context they
  // receive and not to the global pointer.
  hooks_.progressContext = &boxes_;
  for (const bool withWindow : {true, false}) {
    SCOPED_TRACE(withWindow ? "option 51" : "without option 51");
    // The two passes differ in this one option bit, so a difference in the recorded events comes
    // from it.
    const uint64_t options = ScriptOptionMask(2) |
                             (withWindow ? ScriptOptionMask(ScriptOption::kUninstallerProgressWindow) : 0);
    Register(folder_.c_str(), options);
    WriteFile8(folder_ + "\\a.txt", "a");
    UninstallData data;
    RecordUninstallItem(data, String((folder_ + "\\a.txt").c_str()), UninstallItemKind::kFile);
    // Message 70 has to turn up as a status line even though this product has no associations to
    // remove.
    SetUninstallMessage(data, 70, W("Removing associations"));
    WriteData(data);
    boxes_ = Boxes();

    EXPECT_TRUE(Run(false));
    const std::vector<std::string>& events = boxes_.events;
    ASSERT_FALSE(events.empty());
    // Nothing may be recorded ahead of the question, neither a progress value nor the opening of
    // the window.
    EXPECT_EQ(events.front(), "box Remove it?");
    EXPECT_EQ(events.back(), "box Done.");
    // Finds an event by its whole text and returns the end iterator when there is none, so the
    // checks below read as present or absent.
    const auto at = [&](const std::string& event) { return std::find(events.begin(), events.end(), event); };
    // The status lines and the bar move whether or not the window exists:
    // without it the engine's hooks show nothing.
    EXPECT_NE(at("status Removing associations"), events.end());
    EXPECT_NE(at("status " + Utf8(WidePath(String((folder_ + "\\a.txt").c_str())))), events.end());
    EXPECT_NE(at("progress 100"), events.end());
    if (withWindow) {
      // Opened after the question, before the first step; closed after the
      // full bar and before the final message.
      EXPECT_EQ(events[1], "open");
      ASSERT_GE(events.size(), 3u);
      // Counted from the back, the order has to be the final box, the closing, then the full bar.
      // The length is asserted first because the subtraction is unsigned and would wrap on a
      // shorter list.
      EXPECT_EQ(events[events.size() - 2], "close");
      EXPECT_EQ(events[events.size() - 3], "progress 100");
    } else {
      EXPECT_EQ(at("open"), events.end());
      EXPECT_EQ(at("close"), events.end());
    }
  }
}

}  // namespace
}  // namespace tv
