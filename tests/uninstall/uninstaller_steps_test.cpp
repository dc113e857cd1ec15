// The uninstaller's decisions: which product key, what the list removes and
// in which order, shared-file counts, and the record shapes it undoes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/text/CodePage.h"
#include "uninstall/SharedCounts.h"
#include "uninstall/UninstallRegistry.h"
#include "uninstall/UninstallSteps.h"

namespace tv {
namespace {

// Copies the list into standard strings so that a failed comparison prints both lists in full
// instead of two opaque objects.
std::vector<std::string> Texts(const Array& array) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < array.Count(); ++i) out.emplace_back(array[i].c_str());
  return out;
}

// Lets a test write its list inline. The order of the arguments is kept, which matters where the
// tests check positions.
Array Of(std::initializer_list<const char*> texts) {
  Array array;
  for (const char* t : texts) array.Append(t);
  return array;
}

// The prefix is matched without regard to case and written back as "Software", so
// "SOFTWARE\Acme\Tool" and "Acme Tool" both end up with exactly one prefix. Outer backslashes are
// dropped. An empty result means there is no product key: "Software\" has nothing left after its
// prefix, and must not lead to the key that all programs share.
TEST(ProductKeyPath, NamesSoftwareAndTheNameOnce) {
  const struct {
    const char* value;
    const char* key;
  } cases[] = {
      {"Software\\Acme Tool", "Software\\Acme Tool"},  // as the registration writes it
      {"Acme Tool", "Software\\Acme Tool"},            // the name alone
      {"SOFTWARE\\Acme\\Tool", "Software\\Acme\\Tool"},
      {"\\Software\\Acme\\", "Software\\Acme"},
      {"", ""},
      {"Software\\", ""},  // would name Software itself
      {"   ", ""},
  };
  for (const auto& c : cases) {
    // One side has to be a std::string, otherwise two char pointers would be compared by address
    // instead of by text.
    EXPECT_EQ(ProductKeyPath(c.value).c_str(), std::string(c.key)) << c.value;
  }
}

TEST(ProductKeyParents, StopBeforeTheHivePartsAndShortPaths) {
  // The closest parent comes first, so a caller walking the list meets each key before the one
  // that contains it. "Software" itself is left out even though the limit of 20 levels is far from
  // reached.
  EXPECT_EQ(Texts(ProductKeyParents("Software\\Maker\\Suite\\Tool", 20, 0)),
            (std::vector<std::string>{"Software\\Maker\\Suite", "Software\\Maker"}));
  EXPECT_TRUE(ProductKeyParents("Software\\Tool", 20, 0).IsEmpty());
  // The second argument limits how many parents are returned, counted from the product key
  // upwards: with 1, "Software\Maker" is dropped.
  EXPECT_EQ(Texts(ProductKeyParents("Software\\Maker\\Suite\\Tool", 1, 0)),
            (std::vector<std::string>{"Software\\Maker\\Suite"}));
  // Below a user's hive: nothing shorter than ten characters.
  EXPECT_EQ(Texts(ProductKeyParents("Software\\M\\Tool", 20, 10)), (std::vector<std::string>{"Software\\M"}));
  // "Software\M" is exactly ten characters long, so a minimum of 10 lets it through and 11 rejects
  // it. The bound is inclusive.
  EXPECT_TRUE(ProductKeyParents("Software\\M\\Tool", 20, 11).IsEmpty());
}

// A text is taken whole or not at all: "12x" gives 0, not 12, so a damaged value turns on no
// options.
TEST(ParseOptionText, DecimalSixtyFourBitsOrNothing) {
  EXPECT_EQ(ParseOptionText("0"), 0u);
  EXPECT_EQ(ParseOptionText("512"), 512u);
  EXPECT_EQ(ParseOptionText("18446744073709551615"), UINT64_MAX);
  // One more than the largest 64-bit value. A parser that clamped here would return UINT64_MAX,
  // which has every option bit set.
  EXPECT_EQ(ParseOptionText("18446744073709551616"), 0u);  // overflow
  EXPECT_EQ(ParseOptionText("12x"), 0u);
  EXPECT_EQ(ParseOptionText(""), 0u);
  UninstallRegistration registration;
  // 516 is 512 + 4, that is 2 to the 9th plus 2 to the 2nd.
  registration.scriptOptions = ParseOptionText("516");  // bits 2 and 9
  EXPECT_TRUE(registration.HasScriptOption(9));
  EXPECT_FALSE(registration.HasScriptOption(10));
  // Valid bits are 0 to 63. Shifting a 64-bit value by 64 is undefined in C++, so the range has to
  // be checked before any shift.
  EXPECT_FALSE(registration.HasScriptOption(64));
}

// A leading quote makes the closing quote the end, so blanks inside the path survive; without one,
// the first blank after any leading blanks ends it. An opening quote with no partner gives an
// empty text, not a guess at where the path stops.
TEST(CommandLineProgram, QuotedOrUpToTheFirstBlank) {
  EXPECT_STREQ(CommandLineProgram("\"C:\\My App\\Uninstall.exe\" /u:\"My App\"").c_str(), "C:\\My App\\Uninstall.exe");
  EXPECT_STREQ(CommandLineProgram("C:\\App\\u.exe /a").c_str(), "C:\\App\\u.exe");
  EXPECT_STREQ(CommandLineProgram("  C:\\App\\u.exe").c_str(), "C:\\App\\u.exe");
  EXPECT_STREQ(CommandLineProgram("\"unclosed").c_str(), "");
  EXPECT_STREQ(CommandLineProgram("").c_str(), "");
}

TEST(UninstallDataFolder, SubfolderJoinsTheInstallationFolder) {
  // With no subfolder the installation folder comes back unchanged, without a trailing backslash.
  EXPECT_STREQ(UninstallDataFolder("C:\\App", "").c_str(), "C:\\App");
  EXPECT_STREQ(UninstallDataFolder("C:\\App", "uninstall").c_str(), "C:\\App\\uninstall");
}

TEST(PlanUninstallList, SortsItemsByKindAndFoldersLongestFirst) {
  // The first character sorts an item: "~" marks a folder, "!" a registry value, and no mark a
  // file. Blank items and a lone "~" produce no work, but they still take up a position. The
  // folders are listed out of order here so that the sorting has something to do.
  const UninstallListPlan plan = PlanUninstallList(Of({
      "~C:\\App",
      "C:\\App\\a.exe",
      "",
      "   ",
      "~C:\\App\\data\\deep",
      "!\\HKCU\\Software\\X\\Name",
      "C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\User Pinned\\TaskBar\\A.lnk",
      "~C:\\App\\data",
      "~C:\\Bpp",
      "~",
  }));
  // The two files are a.exe and the taskbar shortcut. The shortcut is listed under pinned as well,
  // not moved there.
  EXPECT_EQ(Texts(plan.files).size(), 2u);
  // The file loop's progress counts every item of the list, not the files.
  ASSERT_EQ(plan.filePositions.Count(), 2);
  // Positions are zero-based indexes into the original list: a.exe is item 1 and the shortcut item
  // 6, with blanks, folders and the registry value counted in between.
  EXPECT_EQ(plan.filePositions[0], 1);
  EXPECT_EQ(plan.filePositions[1], 6);
  EXPECT_EQ(plan.itemCount, 10);
  // Item 6 of 10: 6 * 81 / 10 is 48 in whole numbers, and 11 + 48 gives 59.
  EXPECT_EQ(FileLoopProgress(plan.filePositions[1], plan.itemCount), 59);
  // Longest first puts every folder ahead of the one that contains it. Windows removes a directory
  // only when it is empty, so "data\deep" has to go before "data", and "data" before "C:\App".
  EXPECT_EQ(Texts(plan.folders),
            (std::vector<std::string>{"C:\\App\\data\\deep", "C:\\App\\data", "C:\\App", "C:\\Bpp"}));
  EXPECT_EQ(Texts(plan.registryValues), (std::vector<std::string>{"\\HKCU\\Software\\X\\Name"}));
  ASSERT_EQ(plan.pinned.Count(), 1);
  EXPECT_TRUE(plan.pinned[0].EndsWith("A.lnk"));
}

// The cases fit 11 + position * 81 / count, rounded down: 5 of 10 gives 11 + 40 = 51. A position
// beyond the count is held at 92, and a count of zero gives the start value instead of a division
// by zero.
TEST(FileLoopProgress, RunsFromElevenToNinetyTwo) {
  EXPECT_EQ(FileLoopProgress(0, 10), 11);
  EXPECT_EQ(FileLoopProgress(5, 10), 51);
  EXPECT_EQ(FileLoopProgress(10, 10), 92);
  EXPECT_EQ(FileLoopProgress(99, 10), 92);
  EXPECT_EQ(FileLoopProgress(0, 0), 11);
  // 1999999999 * 81 is about 162 billion, far beyond 32 bits, so the product needs a wider type.
  // The result is 11 + 80, just short of the last step.
  EXPECT_EQ(FileLoopProgress(1999999999, 2000000000), 91);  // no overflow
}

// The chain begins with the folder itself and climbs one parent at a time, so it can be removed in
// list order. The stop folder is compared without regard to case and is not part of the chain,
// while the entries keep the spelling they were given, less a trailing backslash.
TEST(FolderChainUpTo, StopsAtTheInstallationFolderAndDriveRoots) {
  const struct {
    const char* folder;
    const char* stop;
    // Upper limit on the chain's length, counting the folder itself: 2 keeps "c" and "b" and
    // leaves out "a".
    int levels;
    // Empty means that nothing may be removed. With an empty stop only the drive root ends the
    // climb, which is why "C:\App" then appears in the chain.
    std::vector<std::string> chain;
  } cases[] = {
      {"C:\\App\\a\\b", "C:\\App", 50, {"C:\\App\\a\\b", "C:\\App\\a"}},
      {"C:\\APP\\a\\", "c:\\app", 50, {"C:\\APP\\a"}},
      {"C:\\App", "C:\\App", 50, {}},
      // Outside the installation folder: up to, never including, the drive.
      {"C:\\Other\\Sub", "C:\\App", 50, {"C:\\Other\\Sub", "C:\\Other"}},
      // An ancestor of the installation folder is never ours.
      {"C:\\Programs", "C:\\Programs\\App", 50, {}},
      {"C:\\App\\a\\b\\c", "C:\\App", 2, {"C:\\App\\a\\b\\c", "C:\\App\\a\\b"}},
      {"C:\\", "C:\\App", 50, {}},
      {"C:\\App\\a", "", 50, {"C:\\App\\a", "C:\\App"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Texts(FolderChainUpTo(c.folder, c.stop, c.levels)), c.chain) << c.folder << " / " << c.stop;
  }
}

TEST(CutChainAtKeptFolders, NeverTheSystemsFoldersNorWhatHoldsThem) {
  // One entry ends in a backslash and the others do not; both spellings have to match.
  const Array kept = Of({"C:\\Users\\Public\\Desktop\\", "C:\\Program Files", "C:\\Users\\me\\AppData\\Roaming"});
  const struct {
    const char* folder;
    std::vector<std::string> chain;
  } cases[] = {
      // A product's desktop folder goes, the desktop it sits on stays.
      {"C:\\Users\\Public\\Desktop\\Tools", {"C:\\Users\\Public\\Desktop\\Tools"}},
      {"c:\\users\\public\\desktop\\Tools\\More",
       {"c:\\users\\public\\desktop\\Tools\\More", "c:\\users\\public\\desktop\\Tools"}},
      {"C:\\Program Files\\Maker\\Tool", {"C:\\Program Files\\Maker\\Tool", "C:\\Program Files\\Maker"}},
      // A folder holding one of them (the profile above AppData) stays too.
      {"C:\\Users\\me\\Maker", {"C:\\Users\\me\\Maker"}},
      {"D:\\Data\\Maker", {"D:\\Data\\Maker", "D:\\Data"}},
  };
  for (const auto& c : cases) {
    // None of these folders lies below "C:\App", so each chain first climbs to just under its
    // drive and only the cut can shorten it.
    Array chain = FolderChainUpTo(c.folder, "C:\\App", 50);
    // Shortens the chain in place from the first kept or holding folder upwards.
    // "C:\Users\me\Maker" starts as itself, "C:\Users\me" and "C:\Users"; the second holds
    // AppData\Roaming, so only the first is left.
    CutChainAtKeptFolders(chain, kept);
    EXPECT_EQ(Texts(chain), c.chain) << c.folder;
  }
}

// The match must end at a separator, so "C:\Apps" is not inside "C:\App", and a folder is not
// inside itself. A drive root or an empty folder contains nothing by this rule; otherwise a file
// anywhere on the drive would count as inside.
TEST(PathIsInsideFolder, OnlyBelowTheFolder) {
  EXPECT_TRUE(PathIsInsideFolder("C:\\App\\uninstall.exe", "C:\\App"));
  EXPECT_TRUE(PathIsInsideFolder("c:\\app\\sub\\u.exe", "C:\\App\\"));
  EXPECT_FALSE(PathIsInsideFolder("C:\\Apps\\u.exe", "C:\\App"));
  EXPECT_FALSE(PathIsInsideFolder("C:\\App", "C:\\App"));
  EXPECT_FALSE(PathIsInsideFolder("C:\\Downloads\\setup.exe", "C:\\App"));
  EXPECT_FALSE(PathIsInsideFolder("C:\\setup.exe", "C:\\"));
  EXPECT_FALSE(PathIsInsideFolder("C:\\setup.exe", ""));
}

TEST(FolderHoldsListedFile, OnlyFileLinesBelowTheFolder) {
  Array items;
  items.Append(String("~C:\\App\\sub\\deeper"));
  items.Append(String("!HKCU\\Software\\App\\sub\\x"));
  items.Append(String("C:\\App\\top.txt"));
  // Both the folder line and the registry line mention "sub", yet neither is a file, so the answer
  // stays false.
  EXPECT_FALSE(FolderHoldsListedFile(items, "C:\\App\\sub"));
  EXPECT_TRUE(FolderHoldsListedFile(items, "C:\\App"));
  items.Append(String("c:\\app\\SUB\\deeper\\held.dll"));
  // A file counts at any depth and in any letter case: held.dll lies one level further down, in
  // "deeper".
  EXPECT_TRUE(FolderHoldsListedFile(items, "C:\\App\\sub"));
  EXPECT_TRUE(FolderHoldsListedFile(items, "C:\\App\\sub\\deeper\\"));
  // "su" is only the beginning of the name "sub", not a folder above the file.
  EXPECT_FALSE(FolderHoldsListedFile(items, "C:\\App\\su"));
  EXPECT_FALSE(FolderHoldsListedFile(Array(), "C:\\App"));
}

// A backslash, carriage return, line feed and tab are taken out and nothing is put in their place,
// so "A\B", a line break and "C", tab, "D" become "ABCD" before " Backup" is added.
TEST(AssociationBackupValueName, DropsSeparatorsAndLineBreaks) {
  EXPECT_STREQ(AssociationBackupValueName("Acme Tool").c_str(), "Acme Tool Backup");
  EXPECT_STREQ(AssociationBackupValueName("A\\B\r\nC\tD").c_str(), "ABCD Backup");
}

TEST(ParseFontList, PairsOfQuotedTexts) {
  // Two quotes in a row end one text and begin the next; they are not an escaped quote. A blank
  // between texts is allowed. The fifth text has no file name to pair with, so it is dropped.
  const Vector<FontToRemove> fonts = ParseFontList("\"Acme Sans\"\"acmesans.ttf\"\"Acme Mono\" \"mono.ttf\"\"odd\"");
  ASSERT_EQ(fonts.Count(), 2);
  EXPECT_STREQ(fonts[0].faceNameUtf8.c_str(), "Acme Sans");
  EXPECT_STREQ(fonts[0].fileName.c_str(), "acmesans.ttf");
  EXPECT_STREQ(fonts[1].fileName.c_str(), "mono.ttf");
  EXPECT_TRUE(ParseFontList("").IsEmpty());
  EXPECT_TRUE(ParseFontList("\"unclosed").IsEmpty());
}

// A first field that is a number makes a port record, and other text makes a program record. The
// third field holds protocol bits: 1 for TCP, 2 for UDP, 3 for both. Numbers outside 1 to 65535
// are refused, not taken as program names, and so is an empty first field. Blanks around numbers
// are ignored, and %InstallDir% is passed on unexpanded.
TEST(ParseFirewallRecord, PortsWithProtocolsOrPrograms) {
  const struct {
    const char* line;
    bool ok = false, isPort = false;
    int port = 0;
    bool tcp = false, udp = false;
    const char* program;
  } cases[] = {
      {.line = "8080;Web;3;all", .ok = true, .isPort = true, .port = 8080, .tcp = true, .udp = true, .program = ""},
      {.line = "53;DNS;2;", .ok = true, .isPort = true, .port = 53, .udp = true, .program = ""},
      {.line = "21;;1;x", .ok = true, .isPort = true, .port = 21, .tcp = true, .program = ""},
      {.line = "%InstallDir%\\srv.exe;Server;0;", .ok = true, .program = "%InstallDir%\\srv.exe"},
      {.line = "0;Zero;3;", .program = ""},
      {.line = "70000;Big;3;", .program = ""},
      {.line = "", .program = ""},
      // Fields past the third are not read; a missing third means neither protocol.
      {.line = "8080;Web;1;x;y;;z;", .ok = true, .isPort = true, .port = 8080, .tcp = true, .program = ""},
      {.line = "443", .ok = true, .isPort = true, .port = 443, .program = ""},
      {.line = " 99 ;x; 2 ", .ok = true, .isPort = true, .port = 99, .udp = true, .program = ""},
      {.line = ";Web;3;", .program = ""},
  };
  for (const auto& c : cases) {
    // Fresh for each record, so that a value left from the previous case cannot satisfy the
    // checks.
    FirewallRemoval removal;
    EXPECT_EQ(ParseFirewallRecord(c.line, removal), c.ok) << c.line;
    // For a refused record only the return value is tested; the contents of removal are not part
    // of the contract checked here.
    if (!c.ok) continue;
    EXPECT_EQ(removal.isPort, c.isPort) << c.line;
    EXPECT_EQ(removal.port, c.port) << c.line;
    EXPECT_EQ(removal.tcp, c.tcp) << c.line;
    EXPECT_EQ(removal.udp, c.udp) << c.line;
    EXPECT_STREQ(removal.program.c_str(), c.program) << c.line;
  }
}

// A line with a key alone asks for that key's removal if it is empty. With further fields it names
// a value, which is removed only if the sixth field is 1: "Name,4,-1,0,1" qualifies,
// "Name,4,-1,0,0" does not, and "\HKLM\A,B,C,D,E" has only five fields. Quotes protect a comma, so
// "a,b" stays one name.
TEST(ParseRegistry2Line, KeysAndValuesMarkedForRemoval) {
  using K = Registry2Removal;
  const struct {
    const char* line;
    K::Kind kind;
    const char* key;
    const char* value;
    // Set by a leading \HKAU\, which stays in the key path, so the caller sees both the flag and
    // the root.
    bool allUsers;
  } cases[] = {
      {"\\HKLM\\Software\\Acme", K::kEmptyKey, "\\HKLM\\Software\\Acme", "", false},
      {"\\HKCU\\Software\\X,Name,4,-1,0,1", K::kValue, "\\HKCU\\Software\\X", "Name", false},
      {"\\HKCU\\Software\\X,Name,4,-1,0,0", K::kNothing, "", "", false},
      {"\"\\HKAU\\Software\\X\",\"a,b\",1,text,1,1", K::kValue, "\\HKAU\\Software\\X", "a,b", true},
      {"\\HKLM\\A,B,C,D,E", K::kNothing, "", "", false},
      // Read as the installation reads it: text after a closing quote stays,
      // a doubled quote outside quotes is one, \HKAU\ counts only in front.
      {"\\HKCU\\Software\\X,\"a\"b,1,x,0,1", K::kValue, "\\HKCU\\Software\\X", "\"a\"b", false},
      {"\\HKCU\\Software\\X,a\"\"b,1,x,0,1", K::kValue, "\\HKCU\\Software\\X", "a\"b", false},
      {"\\HKCU\\Software\\HKAU\\X,N,1,x,0,1", K::kValue, "\\HKCU\\Software\\HKAU\\X", "N", false},
      {"   ", K::kNothing, "", "", false},
  };
  for (const auto& c : cases) {
    const Registry2Removal removal = ParseRegistry2Line(c.line);
    EXPECT_EQ(removal.kind, c.kind) << c.line;
    if (c.kind == K::kNothing) continue;
    EXPECT_STREQ(removal.keyPath.c_str(), c.key) << c.line;
    EXPECT_STREQ(removal.valueName.c_str(), c.value) << c.line;
    EXPECT_EQ(removal.allUsers, c.allUsers) << c.line;
  }
  // The path needs a root and at least one name below it. A trailing backslash after the root adds
  // no name, and a path without a root is refused.
  EXPECT_TRUE(Registry2KeyIsRemovable("\\HKLM\\Software\\Acme"));
  EXPECT_TRUE(Registry2KeyIsRemovable("\\HKLM\\Software"));  // only ever when empty
  EXPECT_FALSE(Registry2KeyIsRemovable("\\HKLM"));
  EXPECT_FALSE(Registry2KeyIsRemovable("\\HKLM\\"));
  EXPECT_FALSE(Registry2KeyIsRemovable("Software"));
}

TEST(SplitRegistryRecord, KeyAndValueAtTheLastSeparator) {
  String key, value;
  ASSERT_TRUE(SplitRegistryRecord("\\HKLM\\Software\\X\\Name", key, value));
  EXPECT_STREQ(key.c_str(), "\\HKLM\\Software\\X");
  EXPECT_STREQ(value.c_str(), "Name");
  // With nothing after the last backslash the name is empty, which is how Windows addresses a
  // key's default value. The call still succeeds, so an empty name is no sign of failure.
  ASSERT_TRUE(SplitRegistryRecord("\\HKLM\\Software\\X\\", key, value));
  EXPECT_STREQ(value.c_str(), "");  // the default value
  EXPECT_FALSE(SplitRegistryRecord("NoSeparator", key, value));
}

TEST(FillMessageW, FirstPlaceholderOnlyAndNoFormatting) {
  // These strings carry UTF-16 text, so the results are converted back to UTF-8 before they are
  // compared.
  const String message = ToUtf16(String("Remove %s? 100% %d %s"), kCodePageUtf8);
  // The inserted text contains "%n" and the message has further percent signs. All must come
  // through literally, which rules out passing the message to a printf-style function.
  const String filled = FillMessageW(message, ToUtf16(String("%n font"), kCodePageUtf8));
  EXPECT_STREQ(FromUtf16(filled, kCodePageUtf8).c_str(), "Remove %n font? 100% %d %s");
  const String plain = ToUtf16(String("Warning:"), kCodePageUtf8);
  const String subject = ToUtf16(String("C:\\App\\a.txt"), kCodePageUtf8);
  // Without a placeholder the subject follows after an empty line, so it is not lost. If either
  // part is empty, the other stands alone with no line breaks added.
  EXPECT_STREQ(FromUtf16(FillMessageW(plain, subject), kCodePageUtf8).c_str(), "Warning:\r\n\r\nC:\\App\\a.txt");
  EXPECT_STREQ(FromUtf16(FillMessageW(String(), subject), kCodePageUtf8).c_str(), "C:\\App\\a.txt");
  EXPECT_STREQ(FromUtf16(FillMessageW(plain, String()), kCodePageUtf8).c_str(), "Warning:");
}

TEST(ParseSharedFiles, MarksInTheirOrder) {
  // Marks are taken off the end in a fixed order: "^" first, then a blank, then the byte A9, as
  // e.dll with all three shows. The same byte inside the last name is part of its UTF-8 text and
  // marks nothing. The empty seventh entry is skipped, which leaves six.
  const Vector<SharedFileEntry> entries = ParseSharedFiles(
      "\"C:\\Common\\a.dll\";\"C:\\Common\\b.dll^\";\"C:\\Common\\c.tlb\xA9\";\"C:\\Common\\d.dll \";"
      "\"C:\\Common\\e.dll\xA9 ^\";\"|C:\\Common\\\xC3\xA9.dll\";\"\"");
  ASSERT_EQ(entries.Count(), 6);
  const struct {
    const char* path;
    // The wide-name mark is the leading "|". Unlike the trailing marks it stays in the path.
    bool typeLibrary = false, permanent = false, selfRegistering = false, wideName = false;
  } expected[] = {
      {.path = "C:\\Common\\a.dll"},
      {.path = "C:\\Common\\b.dll", .selfRegistering = true},
      {.path = "C:\\Common\\c.tlb", .typeLibrary = true},
      {.path = "C:\\Common\\d.dll", .permanent = true},
      {.path = "C:\\Common\\e.dll", .typeLibrary = true, .permanent = true, .selfRegistering = true},
      {.path = "|C:\\Common\\\xC3\xA9.dll", .wideName = true},
  };
  for (int i = 0; i < 6; ++i) {
    EXPECT_STREQ(entries[i].path.c_str(), expected[i].path);
    EXPECT_EQ(entries[i].typeLibrary, expected[i].typeLibrary) << i;
    EXPECT_EQ(entries[i].permanent, expected[i].permanent) << i;
    EXPECT_EQ(entries[i].selfRegistering, expected[i].selfRegistering) << i;
    EXPECT_EQ(entries[i].wideName, expected[i].wideName) << i;
  }
}

// Only a count above zero is lowered and written back. A count already at zero or below is left as
// it is but still reports the file unused, whereas a missing count does not.
TEST(DecideSharedCount, CountsDownAndFreesAtZero) {
  // One case a line, each note beside its own case.
  // clang-format off
  const struct {
    bool hasCount;
    int32_t count;
    bool writeBack;
    uint32_t newCount;
    bool unused;
  } cases[] = {
      {true, 2, true, 1, false},  // another product still counts it
      {true, 1, true, 0, true},
      {true, 0, false, 0, true},
      {true, -3, false, 0, true},
      {false, 0, false, 0, false},  // nobody's count: left alone
  };
  // clang-format on
  for (const auto& c : cases) {
    const SharedCountStep step = DecideSharedCount(c.hasCount, c.count);
    EXPECT_EQ(step.writeBack, c.writeBack) << c.count;
    EXPECT_EQ(step.newCount, c.newCount) << c.count;
    EXPECT_EQ(step.unused, c.unused) << c.count;
  }
  // A permanent file stays on disk even when its count drops from 1 to 0; the plain entry with the
  // same step is removed. At 2 another user remains, so the plain file stays too.
  SharedFileEntry permanent;
  permanent.permanent = true;
  EXPECT_FALSE(SharedFileIsRemoved(permanent, DecideSharedCount(true, 1)));
  SharedFileEntry plain;
  EXPECT_TRUE(SharedFileIsRemoved(plain, DecideSharedCount(true, 1)));
  EXPECT_FALSE(SharedFileIsRemoved(plain, DecideSharedCount(true, 2)));
}

}  // namespace
}  // namespace tv
