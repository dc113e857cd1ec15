// The pure parts of the registration: the Uninstall key's value list with its
// empty rules, the firewall lines, the PATH edit.
#include <gtest/gtest.h>

#include <string>

#include "payload/FirewallLines.h"
#include "install/RegistrationFiles.h"
#include "install/SystemPathEdit.h"
#include "install/UninstallKeyValues.h"
#include "install/UninstallerCopyIcon.h"
#include "support/SmallBitmap.h"
#include "uninstall/UninstallKeyNames.h"

namespace tv {
namespace {

// Keeps all 16 bits of each unit, which the check of a name outside ASCII needs.
std::u16string U16(const String& w) {
  std::u16string out;
  for (int32_t i = 0; i < w.Chars(); ++i) out.push_back(static_cast<char16_t>(w.AtW(i)));
  return out;
}

// Widens character by character, which is right for ASCII only; bytes above 0x7F would need
// decoding.
String W(const char* ascii) {
  String w;
  for (const char* p = ascii; *p; ++p) w.AppendW(WChar(*p));
  return w;
}

// Keeps the low byte of each unit, so it suits ASCII results only: U+041F would come out as 0x1F.
// Such text is compared through U16.
std::string Narrow(const String& w) {
  std::string out;
  for (int32_t i = 0; i < w.Chars(); ++i) out.push_back(static_cast<char>(w.AtW(i)));
  return out;
}

// The pointer leads into the caller's vector and is good only as long as that vector lives. In a
// call such as Find(Values(), ...) that is until the end of the full expression, so the result has
// to be used or copied within it. An absent name gives null.
const UninstallKeyValue* Find(const std::vector<UninstallKeyValue>& values, const char* name) {
  for (const UninstallKeyValue& v : values) {
    if (std::string(v.name) == name) return &v;
  }
  return nullptr;
}

class UninstallKeyValuesTest : public ::testing::Test {
 protected:
  UninstallKeyValuesTest() {
    settings.ProductName = "Hello";
    settings.DisplayVersion = "4.2.1";
    settings.ProductOptions = 0x20;
    facts.keyName = "Hello App";
    facts.uninstallerPath = "C:\\Program Files\\Hello\\Uninstall.exe";
    facts.setupPath = "C:\\setup.exe";
    facts.installFolderW = W("C:\\Program Files\\Hello");
    facts.installDate = "12/18/2026 11:50:00am";
    // Bits 2 and 40 make 4 + 1099511627776 = 1099511627780. The high bit shows whether the flags
    // stay 64 bits wide on their way into the text.
    facts.scriptOptions = (uint64_t{1} << 2) | (uint64_t{1} << 40);
    // This is 10245 bytes, five more than 10 KiB, so that the rounding of the size shows.
    facts.requiredSpace = 10 * 1024 + 5;
  }
  // The list is built anew from the current settings and facts, so a test changes a member and
  // calls this again; a list taken earlier does not follow the change.
  std::vector<UninstallKeyValue> Values() const { return UninstallKeyValues(settings, facts); }
  Settings settings;
  RegistrationFacts facts;
};

TEST_F(UninstallKeyValuesTest, CommandsQuoteThePathAndNameTheKey) {
  const auto values = Values();
  // The two command values are read by position, so the list must be long enough before values[0]
  // and values[1] are touched.
  ASSERT_GE(values.size(), 3u);
  EXPECT_STREQ(values[0].name, uninstallkey::kUninstallString);
  EXPECT_STREQ(values[1].name, uninstallkey::kQuietUninstallString);
  EXPECT_EQ(Narrow(values[0].text), "\"C:\\Program Files\\Hello\\Uninstall.exe\" /u:\"Hello App\"");
  EXPECT_EQ(Narrow(values[1].text), "\"C:\\Program Files\\Hello\\Uninstall.exe\" /a /u:\"Hello App\"");
  EXPECT_EQ(values[0].type, KeyValueType::kTextW);
  // A folder outside the code page (the UTF-8 marker form) stays whole.
  facts.uninstallerPath = "|C:\\\xD0\x9F\\Uninstall.exe";  // Cyrillic capital Pe
  const auto marked = Values();
  EXPECT_EQ(U16(marked[0].text), u"\"C:\\\u041F\\Uninstall.exe\" /u:\"Hello App\"");
  EXPECT_EQ(U16(marked[1].text), u"\"C:\\\u041F\\Uninstall.exe\" /a /u:\"Hello App\"");
}

TEST_F(UninstallKeyValuesTest, OrderOfTheValues) {
  const char* expected[] = {"UninstallString", "QuietUninstallString",
                            "DisplayName",     "InstallSource",
                            "Publisher",       "Bitness",
                            "DisplayVersion",  "NoDowngradeBelow",
                            "VersionMajor",    "VersionMinor",
                            "ProductRegistry", "ProductStartMenu",
                            "SharedPath",      "ProductFonts",
                            "ProductFlags",    "ProductFlags2",
                            "UninstallBatch1", "UninstallBatch2",
                            "SharedFiles",     "UninstallSubdir",
                            "ShortcutMode",    "NotifyURL",
                            "EstimatedSize",   "DisplayTitle",
                            "TitleColor",      "TitleSize",
                            "TopColor",        "BottomColor",
                            "MonoColor",       "TitleShadow",
                            "TitlePosition",   "TitleFont",
                            "TaskbarText",     "CopyrightText",
                            "CopyrightFont",   "CopyrightSize",
                            "CopyrightColor",  "CopyrightPos",
                            "BitmapSize",      "BitmapTPI",
                            "StretchMode",     "",
                            "InstallLocation", "InstallDate"};
  const auto values = Values();
  // The sizes must agree before the loop, which indexes both lists by the same i. DisplayIcon is
  // not among the names because the fixture sets no icon path.
  ASSERT_EQ(values.size(), std::size(expected));
  for (size_t i = 0; i < values.size(); ++i) EXPECT_STREQ(values[i].name, expected[i]) << i;
  // The entry without a name holds the place of the extra values, between StretchMode and
  // InstallLocation. Adding or removing a value before it shifts this index.
  EXPECT_EQ(values[41].type, KeyValueType::kExtraValues);
}

// The rule belongs to the value, not to its present text: DisplayVersion is filled in here and
// still carries kDeleteIfEmpty. The plain kDelete cases do depend on the settings: BottomColor
// while both colours are equal, and the three picture values while there is no picture.
TEST_F(UninstallKeyValuesTest, EmptyRules) {
  const auto values = Values();
  struct Case {
    const char* name;
    KeyValueRule rule;
  } cases[] = {
      {"UninstallString", KeyValueRule::kWrite},
      {"DisplayName", KeyValueRule::kWrite},
      {"InstallSource", KeyValueRule::kWrite},
      {"Publisher", KeyValueRule::kDeleteIfEmpty},
      {"Bitness", KeyValueRule::kWrite},
      {"DisplayVersion", KeyValueRule::kDeleteIfEmpty},
      {"NoDowngradeBelow", KeyValueRule::kDeleteIfEmpty},
      {"ProductRegistry", KeyValueRule::kDeleteIfEmpty},
      {"ProductFlags", KeyValueRule::kWrite},
      {"ShortcutMode", KeyValueRule::kDeleteIfEmpty},
      {"NotifyURL", KeyValueRule::kDeleteIfEmpty},
      {"DisplayTitle", KeyValueRule::kWrite},
      {"BottomColor", KeyValueRule::kDelete},
      {"MonoColor", KeyValueRule::kWrite},
      {"BitmapSize", KeyValueRule::kDelete},
      {"BitmapTPI", KeyValueRule::kDelete},
      {"StretchMode", KeyValueRule::kDelete},
      {"InstallLocation", KeyValueRule::kWrite},
      {"InstallDate", KeyValueRule::kWrite},
  };
  for (const Case& c : cases) {
    const UninstallKeyValue* v = Find(values, c.name);
    // The pointer is dereferenced next, so an absent name has to end the test here.
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ(v->rule, c.rule) << c.name;
  }
  EXPECT_EQ(Find(values, "MonoColor")->number, 1u);  // top and bottom both 0
  EXPECT_EQ(Find(values, "DisplayIcon"), nullptr);
}

// The flags are written as decimal text: 0x20 gives "32". The size is 10245 / 1024, rounded down
// to 10. An empty ProductRegistry stays empty and gets no "Software\" in front, otherwise
// kDeleteIfEmpty could not take effect.
TEST_F(UninstallKeyValuesTest, FlagsAsDecimalTextsAndSize) {
  const auto values = Values();
  EXPECT_STREQ(Find(values, "ProductFlags")->text.c_str(), "1099511627780");
  EXPECT_STREQ(Find(values, "ProductFlags2")->text.c_str(), "32");
  EXPECT_EQ(Find(values, "EstimatedSize")->number, 10u);
  EXPECT_EQ(Find(values, "EstimatedSize")->rule, KeyValueRule::kWrite);
  EXPECT_EQ(Find(values, "ProductRegistry")->text.Length(), 0);
}

TEST_F(UninstallKeyValuesTest, DisplayTitleIsTheBackgroundWindowsTitle) {
  // The default title serves only as long as the settings name no title of their own.
  facts.defaultTitleW = W("Hello Setup");  // text 0
  EXPECT_EQ(Narrow(Find(Values(), "DisplayTitle")->text), "Hello Setup");
  settings.DisplayTitle = W("Hello 2");
  EXPECT_EQ(Narrow(Find(Values(), "DisplayTitle")->text), "Hello 2");
}

TEST_F(UninstallKeyValuesTest, PictureTwoColoursIconAndProductKey) {
  const std::string picture = tvtest::SmallBitmapFile();
  // A bitmap contains zero bytes, so the string is built with its length and not up to the first
  // zero.
  settings.BackgroundPicture = String(picture.data(), static_cast<int32_t>(picture.size()));
  settings.BitmapTPI = 7;
  // Two different colours turn the result of EmptyRules round: BottomColor is written and
  // MonoColor becomes 0.
  settings.TopColor = 0x112233;
  settings.BottomColor = 0x445566;
  // The number holds red in its lowest byte, while the text puts red first, so 0x00CC8844 is
  // written as "4488CC".
  settings.CopyrightColor = 0x00CC8844;  // red 44, green 88, blue CC
  settings.ProductRegistry = "Maker\\Hello";
  facts.scriptOptions |= uint64_t{1} << 15;
  facts.productIconPath = "C:\\P\\product.ico";
  auto values = Values();
  EXPECT_EQ(Find(values, "BottomColor")->rule, KeyValueRule::kWrite);
  EXPECT_EQ(Find(values, "MonoColor")->number, 0u);
  EXPECT_EQ(Find(values, "BitmapSize")->rule, KeyValueRule::kWrite);
  EXPECT_EQ(Find(values, "BitmapTPI")->number, 7u);
  EXPECT_EQ(Find(values, "BitmapTPI")->rule, KeyValueRule::kWrite);
  EXPECT_STREQ(Find(values, "CopyrightColor")->text.c_str(), "4488CC");
  EXPECT_EQ(Narrow(Find(values, "DisplayIcon")->text), "C:\\P\\product.ico");
  EXPECT_STREQ(Find(values, "ProductRegistry")->text.c_str(), "Software\\Maker\\Hello");
  // With a valid picture still in place, -1 removes the BitmapTPI value alone.
  settings.BitmapTPI = -1;
  values = Values();
  EXPECT_EQ(Find(values, "BitmapTPI")->rule, KeyValueRule::kDelete);
  // The option without picture data, or with bytes that do not read as a
  // picture (the background window shows none then), writes no picture values.
  for (const std::string& bytes : {std::string(), std::string("BM.."), picture.substr(0, picture.size() - 1)}) {
    // Back to 7, because the -1 set above would delete BitmapTPI by itself and the loop would
    // prove nothing about the picture.
    settings.BitmapTPI = 7;
    settings.BackgroundPicture = String(bytes.data(), static_cast<int32_t>(bytes.size()));
    values = Values();
    EXPECT_EQ(Find(values, "BitmapSize")->rule, KeyValueRule::kDelete) << bytes.size();
    EXPECT_EQ(Find(values, "BitmapTPI")->rule, KeyValueRule::kDelete) << bytes.size();
    EXPECT_EQ(Find(values, "StretchMode")->rule, KeyValueRule::kDelete) << bytes.size();
  }
}

// A version without a dot has no major and minor to write. Each part is read up to the first
// character that is no digit and counts as 0 if there is none: "2.x" gives 2 and 0, "v3.1" gives 0
// and 1, and "10.05" gives minor 5.
TEST(VersionMajorMinorTest, Table) {
  struct Case {
    const char* version;
    bool written;
    uint32_t major, minor;
  } cases[] = {{"4", false, 0, 0}, {"4.2.1", true, 4, 2}, {"10.05", true, 10, 5}, {"1.", true, 1, 0},
               {"", false, 0, 0},  {"2.x", true, 2, 0},   {"v3.1", true, 0, 1}};
  for (const Case& c : cases) {
    // No row expects 99, so an output that was left unset shows up as a mismatch.
    uint32_t major = 99, minor = 99;
    EXPECT_EQ(VersionMajorMinor(String(c.version), major, minor), c.written) << c.version;
    if (c.written) {
      EXPECT_EQ(major, c.major) << c.version;
      EXPECT_EQ(minor, c.minor) << c.version;
    }
  }
}

TEST(EstimatedSizeTest, Table) {
  EXPECT_EQ(EstimatedSizeKiB(0), 0u);
  EXPECT_EQ(EstimatedSizeKiB(1023), 0u);
  EXPECT_EQ(EstimatedSizeKiB(1024), 1u);
  // The largest size that fits: the extra 1023 bytes are rounded away and leave 0xFFFFFFFF. One
  // KiB more no longer fits in 32 bits and gives 0, not a wrapped or capped number.
  EXPECT_EQ(EstimatedSizeKiB(int64_t{0xFFFFFFFF} * 1024 + 1023), 0xFFFFFFFFu);
  EXPECT_EQ(EstimatedSizeKiB(int64_t{0x100000000} * 1024), 0u);  // does not fit: deleted
  // Each file is rounded up to whole clusters, and a cluster size of 0 counts as 4096: 1 takes
  // 4096, 4096 stays, 4097 takes 8192 and an empty file takes nothing. The last two arguments are
  // added unrounded, 17408 in all. With clusters of 512, 513 bytes take 1024.
  EXPECT_EQ(RequiredInstallationSpace({1, 4096, 4097, 0}, 0, 1000, 24), 4096 + 4096 + 8192 + 1000 + 24);
  EXPECT_EQ(RequiredInstallationSpace({1, 513}, 512, 0, 0), 512 + 1024);
}

// The break stays at the end of its line, so the pieces joined together give the text back. LF CR
// counts as one break just like CR LF, but two equal characters are two breaks, which makes the
// second line an empty one. Empty text gives no lines.
TEST(FirewallLinesTest, SplitKeepsEachLineBreak) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\nc\rd\n\re", {"a\r\n", "b\n", "c\r", "d\n\r", "e"}},
      {"a;b;c;0\r\n", {"a;b;c;0\r\n"}},
      {"x\r\n\r\ny", {"x\r\n", "\r\n", "y"}},
      {"x\n\ny", {"x\n", "\n", "y"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    const auto lines = SplitFirewallLines(String(c.text));
    ASSERT_EQ(lines.size(), c.lines.size()) << c.text;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(std::string(lines[i].c_str()), c.lines[i]) << c.text;
  }
}

// A line needs exactly four fields, though all may be empty, as ";;;" shows. The first is a port
// only if it is wholly a number: "8080x" is taken as a program and leaves the port 0. For the last
// field, "1" and "keep 1" set keep, while "0" and an empty field do not; the line break at its end
// does no harm.
TEST(FirewallLinesTest, ParseTable) {
  // A refused line names only itself; the entry's fields are read when ok.
  struct Case {
    const char* line;
    bool ok = false;
    bool isPort = false;
    uint32_t port = 0, protocols = 0;
    const char* program = "";
    const char* name = "";
    bool keep = false;
  } cases[] = {
      {.line = "443;Server;3;0\r\n", .ok = true, .isPort = true, .port = 443, .protocols = 3, .name = "Server"},
      {.line = "443;Server;3;1\r\n",
       .ok = true,
       .isPort = true,
       .port = 443,
       .protocols = 3,
       .name = "Server",
       .keep = true},
      {.line = "%AppDir%\\srv.exe;Service;0;\r\n", .ok = true, .program = "%AppDir%\\srv.exe", .name = "Service"},
      {.line = "bin\\a.exe;A;0;keep 1", .ok = true, .program = "bin\\a.exe", .name = "A", .keep = true},
      {.line = "8080x;Odd;1;0", .ok = true, .protocols = 1, .program = "8080x", .name = "Odd"},
      {.line = "\r\n"},
      {.line = "443;Server;3"},
      {.line = "443;Server;3;0;extra"},
      {.line = ";;;", .ok = true},
      {.line = "443;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;;"},
      {.line = ""},
  };
  for (const Case& c : cases) {
    // A new entry for each row, so that no field parsed from the row before can satisfy a check.
    FirewallEntry entry;
    ASSERT_EQ(ParseFirewallLine(String(c.line), entry), c.ok) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(entry.isPort, c.isPort) << c.line;
    EXPECT_EQ(entry.port, c.port) << c.line;
    EXPECT_EQ(entry.protocols, c.protocols) << c.line;
    EXPECT_STREQ(entry.program.c_str(), c.program) << c.line;
    EXPECT_STREQ(entry.name.c_str(), c.name) << c.line;
    EXPECT_EQ(entry.keep, c.keep) << c.line;
  }
}

// Entries are compared whole and without regard to case. Adding a folder already listed changes
// nothing, and an empty path is left empty rather than started with the new folder. A trailing ";"
// is used as the separator and not doubled. Removing an entry takes one separator with it, so no
// empty entry stays behind.
TEST(SystemPathEditTest, Table) {
  struct Case {
    const char* path;
    const char* folder;
    PathEdit edit;
    bool changed;
    const char* result;
  } cases[] = {
      {"C:\\Windows;C:\\Bin", "C:\\App", PathEdit::kAdd, true, "C:\\Windows;C:\\Bin;C:\\App"},
      {"C:\\Windows;", "C:\\App", PathEdit::kAdd, true, "C:\\Windows;C:\\App"},
      {"C:\\Windows;c:\\app", "C:\\App", PathEdit::kAdd, false, "C:\\Windows;c:\\app"},
      {"C:\\APP;C:\\Windows", "C:\\App", PathEdit::kAdd, false, "C:\\APP;C:\\Windows"},
      {"", "C:\\App", PathEdit::kAdd, false, ""},
      {"C:\\Windows;C:\\App;C:\\Bin", "C:\\App", PathEdit::kRemove, true, "C:\\Windows;C:\\Bin"},
      {"C:\\App;C:\\Bin", "c:\\app", PathEdit::kRemove, true, "C:\\Bin"},
      {"C:\\Windows;C:\\App", "C:\\App", PathEdit::kRemove, true, "C:\\Windows"},
      {"C:\\App", "C:\\App", PathEdit::kRemove, true, ""},
      {"C:\\Windows", "C:\\App", PathEdit::kRemove, false, "C:\\Windows"},
      // Only whole entries count: neither a longer name nor a tail of another entry.
      {"C:\\App2;C:\\Windows", "C:\\App", PathEdit::kRemove, false, "C:\\App2;C:\\Windows"},
      {"D:\\X\\C:\\App;C:\\Windows", "C:\\App", PathEdit::kRemove, false, "D:\\X\\C:\\App;C:\\Windows"},
      {"C:\\Windows;D:\\X\\C:\\App", "C:\\App", PathEdit::kAdd, true, "C:\\Windows;D:\\X\\C:\\App;C:\\App"},
      {"D:\\X\\C:\\App;C:\\App;Z", "C:\\App", PathEdit::kRemove, true, "D:\\X\\C:\\App;Z"},
      // A folder named with ';' is one entry, in quotes, never two folders.
      {"C:\\Windows", "C:\\a;b", PathEdit::kAdd, true, "C:\\Windows;\"C:\\a;b\""},
      {"C:\\Windows;\"C:\\a;b\";C:\\Bin", "C:\\a;b", PathEdit::kRemove, true, "C:\\Windows;C:\\Bin"},
      {"C:\\Windows;\"c:\\A;B\"", "C:\\a;b", PathEdit::kAdd, false, "C:\\Windows;\"c:\\A;B\""},
      {"C:\\a;b;C:\\Windows", "C:\\a;b", PathEdit::kRemove, false, "C:\\a;b;C:\\Windows"},
  };
  for (const Case& c : cases) {
    // The edit works in place, so each row gets its own string; when nothing changes, the text
    // must come back exactly as it was.
    String path = W(c.path);
    EXPECT_EQ(EditPathText(path, W(c.folder), c.edit), c.changed) << c.path << " " << c.folder;
    EXPECT_EQ(Narrow(path), c.result) << c.path << " " << c.folder;
    // Add then remove gives the text back where the add changed something.
    if (c.edit == PathEdit::kAdd && c.changed) {
      EXPECT_TRUE(EditPathText(path, W(c.folder), PathEdit::kRemove));
      std::string original = c.path;
      // Adding reuses a trailing ";" as the separator and removing takes it away, so "C:\Windows;"
      // comes back as "C:\Windows".
      if (!original.empty() && original.back() == ';') original.pop_back();
      EXPECT_EQ(Narrow(path), original);
    }
  }
  (void)U16;
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

// Empty texts get no file, but the index still refers to the full list. The name goes without a
// number only when the text is the last in the list and no file came before it: {"", "a"} gives
// readme.txt, {"a", ""} gives readme1.txt. The number counts the files, not the positions, so the
// text at index 2 becomes readme2.txt.
TEST(KeptTextFilesTest, NamesTable) {
  struct Case {
    std::vector<const char*> texts;
    std::vector<std::pair<int, const char*>> files;
  } cases[] = {
      {{"a"}, {{0, "readme.txt"}}},
      {{"", "a"}, {{1, "readme.txt"}}},
      {{"a", ""}, {{0, "readme1.txt"}}},
      {{"a", "", "b"}, {{0, "readme1.txt"}, {2, "readme2.txt"}}},
      {{"", ""}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    Array texts;
    for (const char* t : c.texts) texts.Append(t);
    const auto files = KeptTextFileNames(texts, "readme");
    ASSERT_EQ(files.size(), c.files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      EXPECT_EQ(files[i].index, c.files[i].first);
      EXPECT_STREQ(files[i].fileName.c_str(), c.files[i].second);
    }
  }
}

// Builds an icon file: a 6-byte header, then a 16-byte entry for each image, with the images one
// after another from offset. The total is independent of what the entries claim, which allows
// files that are too short, but it must at least hold the directory because the writes are not
// checked. The image bytes stay zero.
std::vector<uint8_t> IconFile(uint16_t count, uint32_t imageSize, uint32_t offset, size_t total) {
  std::vector<uint8_t> ico(total, 0);
  // Icon files store their numbers low byte first, whatever the machine does.
  auto put16 = [&](size_t at, uint16_t v) { ico[at] = uint8_t(v), ico[at + 1] = uint8_t(v >> 8); };
  auto put32 = [&](size_t at, uint32_t v) { put16(at, uint16_t(v)), put16(at + 2, uint16_t(v >> 16)); };
  put16(2, 1);
  put16(4, count);
  for (uint16_t i = 0; i < count; ++i) {
    const size_t e = 6 + 16u * i;
    ico[e] = 32, ico[e + 1] = 32, ico[e + 2] = 0;
    put16(e + 4, 1);
    put16(e + 6, 32);
    put32(e + 8, imageSize);
    put32(e + 12, offset + i * imageSize);
  }
  return ico;
}

TEST(UninstallerIconTest, ParseAndGroup) {
  // The directory ends at 6 + 2 * 16 = 38, where the first image begins; two images of 100 bytes
  // make 238 in all.
  auto ico = IconFile(2, 100, 38, 38 + 200);
  std::vector<IconImage> images;
  ASSERT_TRUE(ParseIconFile(ico.data(), ico.size(), images));
  ASSERT_EQ(images.size(), 2u);
  // The parsed image points into the file's buffer at 38 + 100 = 138 and is no copy, so the buffer
  // must outlive the list.
  EXPECT_EQ(images[1].data, ico.data() + 138);
  const std::vector<uint8_t> group = IconGroupResource(images);
  // A group entry in a resource has 14 bytes against 16 in the file: the 4-byte offset gives way
  // to a 2-byte identifier. Two of them after the 6-byte header make 34.
  ASSERT_EQ(group.size(), 6u + 2 * 14u);
  EXPECT_EQ(group[2], 1);            // type
  EXPECT_EQ(group[4], 2);            // count
  EXPECT_EQ(group[6], 32);           // width of the first entry
  EXPECT_EQ(group[6 + 8], 100);      // bytes in resource
  EXPECT_EQ(group[6 + 12], 1);       // identifier 1
  EXPECT_EQ(group[6 + 14 + 12], 2);  // identifier 2
  // An image beyond the end, a wrong type, no image, a cut directory.
  auto beyond = IconFile(2, 100, 38, 38 + 199);
  EXPECT_FALSE(ParseIconFile(beyond.data(), beyond.size(), images));
  // The list still held the two images of the first call; a refused file must leave it empty.
  EXPECT_TRUE(images.empty());
  // In 32 bits, 22 + 0xFFFFFFF0 wraps round to 6, which would lie inside the 64 bytes, so the
  // bounds check has to work without that overflow.
  auto huge = IconFile(1, 0xFFFFFFF0u, 22, 64);
  EXPECT_FALSE(ParseIconFile(huge.data(), huge.size(), images));
  auto cursor = IconFile(1, 10, 22, 32);
  // The low byte of the type field; 1 stands for icons and 2 for cursors.
  cursor[2] = 2;
  EXPECT_FALSE(ParseIconFile(cursor.data(), cursor.size(), images));
  auto none = IconFile(0, 10, 22, 32);
  EXPECT_FALSE(ParseIconFile(none.data(), none.size(), images));
  // The buffer is the good one, but the length given ends inside its 38-byte directory.
  EXPECT_FALSE(ParseIconFile(ico.data(), 20, images));
}

}  // namespace
}  // namespace tv
