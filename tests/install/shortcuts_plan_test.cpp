// The shortcut step's decisions without the shell: the run's list, one
// entry's target, arguments, working folder, icon and name, the link's file
// name and show command, the pin's conditions and the removal records.
#include <gtest/gtest.h>

#include <string>

#include "install/ShortcutsPlan.h"
#include "lib/text/CodePage.h"
#include "payload/Settings.h"
#include "uninstall/UninstallData.h"

namespace tv {
namespace {

// W and U let the tables hold plain UTF-8 literals. W decodes one into a UTF-16 String; U encodes
// a result back and copies it into a std::string before the temporary String dies, so EXPECT_EQ
// compares by content and prints readable text.
String W(const char* utf8) { return ToUtf16(String(utf8), kCodePageUtf8); }
std::string U(const String& wide) { return FromUtf16(wide, kCodePageUtf8).c_str(); }

// ---- Link options and file names ------------------------------------------

TEST(ShortcutLinkTest, OptionsAndShowCommandFollowModeAndShowMode) {
  struct Case {
    uint8_t shortcutMode;
    uint8_t showMode;
    uint32_t options;
    int show;
  };
  // A row such as {1, 2} sets two independent bits: mode 1 gives kAllUsers, show mode 2 gives
  // kMaximized, and the show command becomes 3. Show mode 3 sets no bit and falls back to the
  // default command.
  const Case cases[] = {
      {0, 0, 0, kLinkShowDefault},       {1, 0, linkoption::kAllUsers, kLinkShowDefault},
      {2, 0, 0, kLinkShowDefault},  // only 1 means all users
      {0, 1, linkoption::kMinimized, 7}, {1, 2, linkoption::kAllUsers | linkoption::kMaximized, 3},
      {0, 3, 0, kLinkShowDefault},
  };
  for (const Case& c : cases) {
    const uint32_t options = LinkOptions(c.shortcutMode, c.showMode);
    // Both modes are uint8_t, which a stream prints as a character; the casts make a failure show
    // numbers.
    EXPECT_EQ(options, c.options) << int(c.shortcutMode) << "/" << int(c.showMode);
    // The show command is derived from the option bits alone, so kAllUsers must not disturb it:
    // {1, 0} still yields the default.
    EXPECT_EQ(LinkShowCommand(options), c.show);
  }
  // Minimized wins when both bits are given.
  EXPECT_EQ(LinkShowCommand(linkoption::kMinimized | linkoption::kMaximized), 7);
}

TEST(ShortcutLinkTest, LinkFileNameGetsOneExtension) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // The search for ".lnk" ignores case and leaves a name that has it as written. Another extension
  // is not replaced: "Tool.exe" becomes "Tool.exe.LNK".
  const Case cases[] = {
      {"C:\\Menu\\Tool", "C:\\Menu\\Tool.LNK"},
      {"C:\\Menu\\Tool.lnk", "C:\\Menu\\Tool.lnk"},
      {"C:\\Menu\\Tool.LnK", "C:\\Menu\\Tool.LnK"},
      {"C:\\Menu\\Tool.exe", "C:\\Menu\\Tool.exe.LNK"},
      // Anywhere in the path counts.
      {"C:\\a.lnk folder\\Tool", "C:\\a.lnk folder\\Tool"},
      {"C:\\Menü\\Größe", "C:\\Menü\\Größe.LNK"},
  };
  for (const Case& c : cases) EXPECT_EQ(U(LinkFilePathW(W(c.path))), c.expected) << c.path;
}

TEST(ShortcutLinkTest, WorkingFolderIsTidied) {
  struct Case {
    const char* folder;
    const char* expected;
  };
  // Outer blanks and all trailing backslashes go, but a bare drive gets one backslash back,
  // because "C:" on Windows means the current folder of that drive and not its root. " D: " thus
  // becomes "D:" and then "D:\". Empty input stays empty.
  const Case cases[] = {
      {"C:\\Tools\\", "C:\\Tools"},
      {"  C:\\Tools\\\\  ", "C:\\Tools"},
      {"C:", "C:\\"},
      {"C:\\", "C:\\"},
      {" D: ", "D:\\"},
      {"", ""},
      {"\\\\server\\share\\", "\\\\server\\share"},
  };
  for (const Case& c : cases) EXPECT_EQ(U(TidyWorkingFolderW(W(c.folder))), c.expected) << "'" << c.folder << "'";
}

// ---- Quoted programs ---------------------------------------------------------

TEST(ShortcutQuoteTest, TildeNamesTheTarget) {
  struct Case {
    const char* arguments;
    bool split;
    const char* program;
    const char* rest;
  };
  // Inside the quotes a doubled quote stands for one quote character. Blanks and tabs between the
  // program and the rest are dropped, while those at the end of the rest stay, as in "/a /b ". An
  // empty quoted name still counts as a split, so a true result does not promise a usable program.
  const Case cases[] = {
      {"~\"C:\\App\\tool.exe\" /help", true, "C:\\App\\tool.exe", "/help"},
      {"~\"C:\\App\\tool.exe\"   \t/a /b ", true, "C:\\App\\tool.exe", "/a /b "},
      {"~\"C:\\Say \"\"Hi\"\".exe\" x", true, "C:\\Say \"Hi\".exe", "x"},
      {"~\"C:\\App\\tool.exe", true, "C:\\App\\tool.exe", ""},  // no closing quote
      {"~\"\" rest", true, "", "rest"},
      {"\"C:\\App\\tool.exe\" /help", false, "", ""},  // no tilde: arguments as they are
      {"~C:\\App\\tool.exe", false, "", ""},
      {"", false, "", ""},
  };
  for (const Case& c : cases) {
    // The marker text reveals a write to program on a failed split.
    String program("untouched"), rest("untouched");
    const bool split = SplitTildeTarget(String(c.arguments), program, rest);
    EXPECT_EQ(split, c.split) << c.arguments;
    if (!split) {
      EXPECT_STREQ(program.c_str(), "untouched");
      // Rows without a split hold "" as filler for program and rest; comparing them with the
      // markers would fail.
      continue;
    }
    EXPECT_STREQ(program.c_str(), c.program) << c.arguments;
    EXPECT_STREQ(rest.c_str(), c.rest) << c.arguments;
  }
}

TEST(ShortcutQuoteTest, PinTargetSplitsItsQuotedProgram) {
  String program, rest;
  // This split works on UTF-16 text and takes no tilde. The quotes around "y" belong to the
  // arguments and must survive; just the pair around the program is removed.
  ASSERT_TRUE(SplitQuotedProgramW(W("\"C:\\Prog ram\\ä.exe\"  -x \"y\""), program, rest));
  EXPECT_EQ(U(program), "C:\\Prog ram\\ä.exe");
  EXPECT_EQ(U(rest), "-x \"y\"");
  EXPECT_FALSE(SplitQuotedProgramW(W("C:\\App\\a.exe -x"), program, rest));
  EXPECT_FALSE(SplitQuotedProgramW(String(), program, rest));
}

// ---- One entry -------------------------------------------------------------

// The system stand-ins: %InstallDir% and %Tools% expand, and only the folders
// listed exist.
void FakeExpand(String& text) {
  text.ReplaceText("%InstallDir%", "C:\\Program Files\\Demo", kFindIgnoreCase);
  text.ReplaceText("%Tools%", "C:\\Tools", kFindIgnoreCase);
}
bool FakeFolderExists(const String& folder) {
  return folder.EqualNoCase("C:\\Tools") || folder.EqualNoCase("C:\\Program Files\\Demo");
}
// False means the path needs no base, and out is then left unwritten, so the caller has to go on
// with its own path. Otherwise "bin\a.exe" with base "C:\Program Files\Demo" gives "C:\Program
// Files\Demo\bin\a.exe".
bool FakeAbsolute(const String& path, const String& base, String& out) {
  if (path.Contains(':') || path.StartsWith("\\")) return false;
  out = base;
  out += "\\";
  out += path;
  return true;
}

class ResolveShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    facts.installFolder = "C:\\Program Files\\Demo";
    facts.uninstallDataFolder = "C:\\Program Files\\Demo\\Uninstall";
    facts.defaultNameW = W("Shortcut to %s");
    hooks.expand = &FakeExpand;
    hooks.folderExists = &FakeFolderExists;
    hooks.makeAbsolute = &FakeAbsolute;
  }
  // The facts and hooks are read at the call, so a test may change them between two calls.
  // expandTarget belongs to the job and not to the entry, since it depends on which list the entry
  // came from.
  ResolvedShortcut Resolve(const ShortcutEntry& entry, bool expandTarget) {
    ShortcutJob job;
    job.entry = entry;
    job.expandTarget = expandTarget;
    return ResolveShortcut(job, facts, hooks);
  }
  ShortcutResolveFacts facts;
  ShortcutResolveHooks hooks;
};

TEST_F(ResolveShortcutTest, TildeArgumentsNameTheProgramInTheInstallationFolder) {
  ShortcutEntry entry;
  entry.Target = "readme.txt";
  // The program named here replaces readme.txt as the target. %InstallDir% is expanded although
  // expandTarget is false: that flag governs the entry's own Target, not its arguments.
  entry.Arguments = "~\"%InstallDir%\\tool.exe\" /help";
  entry.Name = "Tool";
  const ResolvedShortcut r = Resolve(entry, false);
  EXPECT_EQ(U(r.link.targetW), "C:\\Program Files\\Demo\\tool.exe");
  EXPECT_EQ(U(r.link.argumentsW), "/help");
}

TEST_F(ResolveShortcutTest, TargetsExpandOnlyForScriptEntriesAndRelativeOnesJoinTheFolder) {
  struct Case {
    const char* target;
    bool expand;
    const char* expected;
  };
  // Expansion has to come before the join. "%Tools%\a.exe" has no colon until it is expanded, so
  // joining first would put the installation folder in front of "C:\Tools\a.exe". Left unexpanded,
  // "%Tools%" is an ordinary relative name and does get joined.
  const Case cases[] = {
      {"%Tools%\\a.exe", true, "C:\\Tools\\a.exe"},
      // A file record's target is a final path: no second expansion.
      {"C:\\Data\\%Tools%.exe", false, "C:\\Data\\%Tools%.exe"},
      {"bin\\a.exe", false, "C:\\Program Files\\Demo\\bin\\a.exe"},
      {"D:\\x.exe", true, "D:\\x.exe"},
      {"%Tools%", false, "C:\\Program Files\\Demo\\%Tools%"},
  };
  for (const Case& c : cases) {
    ShortcutEntry entry;
    entry.Target = c.target;
    entry.Name = "N";
    EXPECT_EQ(U(Resolve(entry, c.expand).link.targetW), c.expected) << c.target;
  }
}

TEST_F(ResolveShortcutTest, MissingWorkingFolderBecomesTheInstallationFolder) {
  struct Case {
    const char* folder;
    const char* expected;
  };
  // The folder is expanded before its existence is tested, and this too happens with expandTarget
  // false: "%Tools%" becomes "C:\Tools", which exists, while "C:\Nowhere" does not and gives way
  // to the installation folder.
  const Case cases[] = {
      {"", "C:\\Program Files\\Demo"},
      {"C:\\Nowhere", "C:\\Program Files\\Demo"},
      {"%Tools%", "C:\\Tools"},
  };
  for (const Case& c : cases) {
    ShortcutEntry entry;
    entry.Target = "a.exe";
    entry.WorkingFolder = c.folder;
    entry.Name = "N";
    EXPECT_EQ(U(Resolve(entry, false).link.workingFolderW), c.expected) << c.folder;
  }
}

TEST_F(ResolveShortcutTest, EmptyNameIsText38WithTheTargetsFileName) {
  ShortcutEntry entry;
  // Name stays empty, so the last part of this path, "tool.exe", fills the %s of the default name.
  entry.Target = "C:\\Tools\\tool.exe";
  const ResolvedShortcut r = Resolve(entry, true);
  EXPECT_EQ(U(r.nameW), "Shortcut to tool.exe");
  EXPECT_STREQ(r.name8.c_str(), "Shortcut to tool.exe");
  // A text without a value is the name as it is; its '%' is not a format.
  facts.defaultNameW = W("100% shortcut");
  EXPECT_EQ(U(Resolve(entry, true).nameW), "100% shortcut");
}

TEST_F(ResolveShortcutTest, NameIsUtf8AndTheLogGetsQuestionMarks) {
  ShortcutEntry entry;
  entry.Target = "a.exe";
  entry.Name = "Grüße 日";
  const ResolvedShortcut r = Resolve(entry, false);
  EXPECT_EQ(U(r.nameW), "Grüße 日");
  // The literal is in two pieces because a hex escape takes in all hex digits that follow: "\xDFe"
  // would be read as one escape. FC and DF are ü and ß in code page 1252; 日 has no place there and
  // becomes "?".
  EXPECT_STREQ(r.name8.c_str(),
               "Gr\xFC\xDF"
               "e ?");
}

TEST_F(ResolveShortcutTest, IconJoinsTheUninstallDataFolderAndArgumentsKeepTheirCodePage) {
  ShortcutEntry entry;
  entry.Target = "a.exe";
  entry.Name = "N";
  // A relative icon is joined to the uninstall data folder, unlike a relative target, which is
  // joined to the installation folder.
  entry.Icon = "app.ico";
  entry.Arguments = "--caf\xE9 %InstallDir%";  // ANSI (1252 here)
  entry.ShowMode = kShowMaximized;
  facts.shortcutMode = 1;
  const ResolvedShortcut r = Resolve(entry, false);
  EXPECT_EQ(U(r.link.iconW), "C:\\Program Files\\Demo\\Uninstall\\app.ico");
  EXPECT_EQ(U(r.link.argumentsW), "--café C:\\Program Files\\Demo");
  EXPECT_EQ(r.link.options, linkoption::kAllUsers | linkoption::kMaximized);
  // An empty icon must stay empty; joining it like a relative path would leave the folder itself
  // as the icon.
  entry.Icon = "";
  EXPECT_EQ(Resolve(entry, false).link.iconW.Chars(), 0);
}

// ---- The run's list ------------------------------------------------------------

class ShortcutListTest : public ::testing::Test {
 protected:
  // One script entry and one file entry make two the base count; the tests below measure what each
  // option bit adds to it.
  void SetUp() override {
    facts.uninstallDataFolder = "C:\\App\\Un";
    facts.uninstallerPath = "C:\\App\\Un\\Uninstall.exe";
    facts.uninstallKeyName = "My App";
    facts.uninstallerNameW = W("Uninstall My App");
    facts.uninstallerIcon = "C:\\App\\Un\\uninstall.ico";
    facts.installLogPath = "C:\\App\\Un\\Install.LOG";
    facts.installLogNameW = W("Installation log");
    ShortcutEntry& script = scriptEntries.Append();
    script.Target = "%InstallDir%\\a.exe";
    ShortcutEntry& file = fileEntries.Append();
    file.Target = "C:\\App\\b.exe";
  }
  // Takes a bit number and turns it into a mask. Bits add up within a test and are not cleared,
  // which the uninstaller test uses to switch on support last.
  void Set(int bit) { facts.scriptOptions |= ScriptOptionMask(bit); }
  Vector<ShortcutEntry> scriptEntries, fileEntries;
  ShortcutListFacts facts;
};

TEST_F(ShortcutListTest, ScriptEntriesExpandTheirTargetsFileEntriesDoNot) {
  // Script entries come before file entries. The builder leaves "%InstallDir%" in place and merely
  // marks the job; the expansion itself is done in ResolveShortcut.
  const Vector<ShortcutJob> list = BuildShortcutList(scriptEntries, fileEntries, facts);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_TRUE(list[0].expandTarget);
  EXPECT_STREQ(list[0].entry.Target.c_str(), "%InstallDir%\\a.exe");
  EXPECT_FALSE(list[1].expandTarget);
  EXPECT_FALSE(list[0].quiet || list[1].quiet);
}

TEST_F(ShortcutListTest, UninstallerEntriesNeedUninstallSupport) {
  Set(ScriptOption::kUninstallerStartMenuShortcut);
  Set(ScriptOption::kUninstallerDesktopShortcut);
  Set(ScriptOption::kUninstallerShortcutInDataFolder);
  // Three shortcut bits without kUninstallSupport add nothing to the base count of two.
  EXPECT_EQ(BuildShortcutList(scriptEntries, fileEntries, facts).Count(), 2);

  Set(ScriptOption::kUninstallSupport);
  const Vector<ShortcutJob> list = BuildShortcutList(scriptEntries, fileEntries, facts);
  ASSERT_EQ(list.Count(), 5);
  // The uninstaller jobs follow the two given entries in a fixed order: start menu at 2, desktop
  // at 3, data folder at 4.
  for (int i = 2; i < 5; ++i) {
    const ShortcutJob& job = list[i];
    EXPECT_TRUE(job.quiet);
    EXPECT_FALSE(job.expandTarget);
    EXPECT_STREQ(job.entry.Target.c_str(), "C:\\App\\Un\\Uninstall.exe");
    // The key name is quoted because it may hold blanks, as "My App" does.
    EXPECT_STREQ(job.entry.Arguments.c_str(), "/u:\"My App\"");
    EXPECT_STREQ(job.entry.Name.c_str(), "Uninstall My App");
    EXPECT_STREQ(job.entry.Icon.c_str(), "C:\\App\\Un\\uninstall.ico");
    EXPECT_EQ(job.entry.Keep, 0);
  }
  EXPECT_TRUE(list[2].entry.StartMenu && !list[2].entry.Desktop && list[2].entry.Folder.IsEmpty());
  EXPECT_TRUE(list[3].entry.Desktop && !list[3].entry.StartMenu && list[3].entry.Folder.IsEmpty());
  // With neither flag set, Folder alone decides where the link goes.
  EXPECT_TRUE(!list[4].entry.Desktop && !list[4].entry.StartMenu);
  EXPECT_STREQ(list[4].entry.Folder.c_str(), "C:\\App\\Un");
}

TEST_F(ShortcutListTest, InstallLogEntryStandsOnItsOwnBit) {
  Set(ScriptOption::kInstallLogShortcut);
  // Both lists are empty and kUninstallSupport is not set, so the single job comes from the log
  // bit alone.
  const Vector<ShortcutJob> list = BuildShortcutList(Vector<ShortcutEntry>(), Vector<ShortcutEntry>(), facts);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_TRUE(list[0].entry.StartMenu);
  EXPECT_FALSE(list[0].quiet);
  EXPECT_STREQ(list[0].entry.Target.c_str(), "C:\\App\\Un\\Install.LOG");
  EXPECT_STREQ(list[0].entry.Name.c_str(), "Installation log");
}

// ---- Removal records -----------------------------------------------------------

TEST(ShortcutRemovalTest, EachPlaceRecordsItsFileAndFolder) {
  struct Case {
    ShortcutPlace place;
    bool keep;
    const char* path;
    const char* second;
    std::vector<std::string> items;
  };
  // The file is recorded first, then its folder with a "~" in front, cut at the last backslash.
  // With keep set nothing is recorded, whatever the place.
  const Case cases[] = {
      {ShortcutPlace::kDesktop,
       false,
       "C:\\Users\\u\\Desktop\\A.lnk",
       "",
       {"C:\\Users\\u\\Desktop\\A.lnk", "~C:\\Users\\u\\Desktop"}},
      {ShortcutPlace::kDesktopFolder, false, "C:\\D\\Prod\\A.lnk", "", {"C:\\D\\Prod\\A.lnk", "~C:\\D\\Prod"}},
      {ShortcutPlace::kFolder, false, "C:\\App\\Un\\A.lnk", "", {"C:\\App\\Un\\A.lnk", "~C:\\App\\Un"}},
      // Startup shortcuts leave the Startup folder alone.
      {ShortcutPlace::kStartup, false, "C:\\S\\Startup\\A.lnk", "", {"C:\\S\\Startup\\A.lnk"}},
      {ShortcutPlace::kStartMenu,
       false,
       "C:\\All\\P\\A.lnk",
       "C:\\Me\\P\\A.lnk",
       {"C:\\All\\P\\A.lnk", "~C:\\All\\P", "C:\\Me\\P\\A.lnk", "~C:\\Me\\P"}},
      // A second path counts for the start menu only.
      {ShortcutPlace::kDesktop, false, "C:\\D\\A.lnk", "C:\\E\\A.lnk", {"C:\\D\\A.lnk", "~C:\\D"}},
      {ShortcutPlace::kStartMenu, true, "C:\\All\\P\\A.lnk", "C:\\Me\\P\\A.lnk", {}},
      // A folder name with ';' is still cut at its last backslash.
      {ShortcutPlace::kFolder, false, "C:\\A;B\\x.lnk", "", {"C:\\A;B\\x.lnk", "~C:\\A;B"}},
  };
  for (const Case& c : cases) {
    // Each row needs fresh data: a folder recorded earlier is not added again, so shared data
    // would change later rows.
    UninstallData data;
    RecordShortcutRemoval(data, c.place, c.keep, String(c.path), String(c.second));
    std::vector<std::string> items;
    for (int32_t i = 0; i < data.items.Count(); ++i) items.push_back(data.items[i].c_str());
    EXPECT_EQ(items, c.items) << c.path;
  }
}

TEST(ShortcutRemovalTest, TwoShortcutsOfOneFolderRecordItOnce) {
  // A file record with both flags: a desktop and a start-menu link of one
  // name, and two start-menu links in one folder.
  UninstallData data;
  RecordShortcutRemoval(data, ShortcutPlace::kDesktop, false, "C:\\D\\Tool.LNK");
  RecordShortcutRemoval(data, ShortcutPlace::kStartMenu, false, "C:\\P\\Demo\\Tool.LNK");
  // "~C:\P\Demo" is already there from the link before, so this call adds just the file and the
  // total is five items, not six.
  RecordShortcutRemoval(data, ShortcutPlace::kStartMenu, false, "C:\\P\\Demo\\Help.LNK");
  std::vector<std::string> items;
  for (int32_t i = 0; i < data.items.Count(); ++i) items.push_back(data.items[i].c_str());
  EXPECT_EQ(items, (std::vector<std::string>{"C:\\D\\Tool.LNK", "~C:\\D", "C:\\P\\Demo\\Tool.LNK", "~C:\\P\\Demo",
                                             "C:\\P\\Demo\\Help.LNK"}));
}

// ---- Root shortcut and pin -----------------------------------------------------

TEST(ShortcutPinTest, PinIsTriedOnSevenToEightPointOneOnly) {
  struct Case {
    uint32_t platform, major, minor;
    bool removable;
    const char* target;
    bool attempted;
  };
  // Version 10.0 guards against a plain "6.1 or later" test. The last three rows keep 6.1, which
  // passes above, so platform, removable flag and empty target must each refuse the pin by itself.
  const Case cases[] = {
      {kPlatformNT, 5, 1, false, "a.exe", false},   // XP
      {kPlatformNT, 6, 0, false, "a.exe", false},   // Vista
      {kPlatformNT, 6, 1, false, "a.exe", true},    // 7
      {kPlatformNT, 6, 3, false, "a.exe", true},    // 8.1
      {kPlatformNT, 10, 0, false, "a.exe", false},  // 10: no verb
      {kPlatformWindows9x, 6, 1, false, "a.exe", false},
      {kPlatformNT, 6, 1, true, "a.exe", false},  // removable installation
      {kPlatformNT, 6, 1, false, "", false},
  };
  for (const Case& c : cases) {
    VersionFacts facts;
    facts.platform = c.platform;
    facts.major = c.major;
    facts.minor = c.minor;
    EXPECT_EQ(PinIsAttempted(facts, c.removable, W(c.target)), c.attempted) << c.major << "." << c.minor;
  }
}

TEST(ShortcutPinTest, PinnedCopyAndRootShortcutPaths) {
  EXPECT_EQ(
      U(PinnedCopyPathW(W("C:\\Users\\u\\AppData\\Roaming"), W("Demo"))),
      "C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar\\Demo.lnk");
  // A base folder that already ends in a backslash must not get a second one.
  EXPECT_EQ(U(PinnedCopyPathW(W("C:\\Data\\"), W("Ä"))),
            "C:\\Data\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar\\Ä.lnk");
  // Just the drive of the installation folder is kept: "E:\Portable\Demo" gives "E:\", then the
  // name and ".lnk".
  EXPECT_EQ(U(RootShortcutPathW(W("E:\\Portable\\Demo"), W("Start Demö"))), "E:\\Start Demö.lnk");
}

}  // namespace
}  // namespace tv
