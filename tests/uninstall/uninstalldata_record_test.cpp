// The uninstall list and the record forms of the sections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/file/FileError.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallFile.h"
#include "uninstall/UninstallFileText.h"

namespace tv {
namespace {

// Checks how UninstallData is filled, which written form each record takes and what survives a
// rewrite. RecordUninstallItem puts items into one ordered list, marks them by kind and refuses
// repeated folders and paths that are too short. The Add functions append to the list of their
// section, with applets sharing the registry list. TakeScriptRecords brings in the script's
// entries from the settings, UninstallFileText turns the data into text, and
// UninstallDataForRewrite gives the reduced copy that the uninstaller starts from when it writes
// the file back.
std::vector<std::string> Items(const UninstallData& data) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < data.items.Count(); ++i) out.emplace_back(data.items[i].c_str());
  return out;
}

struct Recording {
  const char* path;
  UninstallItemKind kind;
  // Depends on the earlier rows too, since all rows are recorded into the same data: c:\APP is
  // refused because C:\App came before it.
  bool added;
};

TEST(RecordUninstallItem, KeepsOrderAndRecordsEachFolderOnce) {
  using K = UninstallItemKind;
  // The bytes C3 84 and C3 A4 are the capital and the small form of one letter in UTF-8, so the
  // last two rows name the same folder.
  const Recording steps[] = {
      {"C:\\App\\app.exe", K::kFile, true},
      {"C:\\App\\app.exe", K::kFile, true},  // files are not deduplicated
      {"C:\\App", K::kFolder, true},
      {"c:\\APP", K::kFolder, false},  // the same folder in other case
      {"C:\\App\\Sub", K::kFolder, true},
      {"HKLM\\Software\\Hello\\InstallDir", K::kRegistryValue, true},
      {"C:\\", K::kFolder, false},  // a drive root, whatever the kind
      {"C:\\", K::kFile, false},
      {"C:", K::kRegistryValue, false},
      {"", K::kFile, false},
      {"D:\\a", K::kFile, true},     // four characters are enough
      {"|C:\\", K::kFolder, false},  // marked: three characters in five bytes
      {"|C:\\\xC3\x84pfel", K::kFolder, true},
      {"|c:\\\xC3\xA4PFEL", K::kFolder, false},  // folded in UTF-16, not byte by byte
  };
  UninstallData data;
  for (const Recording& step : steps) {
    SCOPED_TRACE(step.path);
    EXPECT_EQ(RecordUninstallItem(data, step.path, step.kind), step.added);
  }
  // Files stand bare, folders begin with ~ and registry values with !. The first spelling of a
  // folder is the one that stays, and for a marked path the ~ goes in front of the |.
  EXPECT_EQ(Items(data),
            (std::vector<std::string>{"C:\\App\\app.exe", "C:\\App\\app.exe", "~C:\\App", "~C:\\App\\Sub",
                                      "!HKLM\\Software\\Hello\\InstallDir", "D:\\a", "~|C:\\\xC3\x84pfel"}));
}

TEST(UninstallRecords, SectionRecordsTakeTheirWrittenForm) {
  UninstallData data;
  AddMsiRecord(data, "C:\\App\\pkg.msi", 2);
  AddRegistryRecord(data, "HKCU", "Software\\Hello", "Value");
  AddAppletRecord(data, "hello.cpl");
  AddDriverRecord(data, "C:\\Windows\\INF\\oem3.inf");
  AddFirewallRecord(data, "1;8080;TCP;Hello");
  AddAssociationRecord(data, ".hel", "Hello.Document", "open");
  // The quotes allow commas in the path; the level follows after the closing quote.
  EXPECT_STREQ(data.msi[0].c_str(), "\"C:\\App\\pkg.msi\",2");
  EXPECT_STREQ(data.registry[0].c_str(), "\\HKCU\\Software\\Hello\\Value");
  // An applet is recorded as a registry value under HKLM, so it lands in the registry list behind
  // the HKCU entry.
  EXPECT_STREQ(data.registry[1].c_str(),
               "\\HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cpls\\hello.cpl");
  EXPECT_STREQ(data.drivers[0].c_str(), "C:\\Windows\\INF\\oem3.inf");
  EXPECT_STREQ(data.firewall[0].c_str(), "1;8080;TCP;Hello");
  EXPECT_STREQ(data.associations[0].Class.c_str(), "Hello.Document");
}

TEST(UninstallRecords, MsiRecordsReadBack) {
  struct Case {
    const char* line;
    bool ok;
    const char* path;
    int32_t level;
  };
  // A valid record is a quoted path, a comma and a whole number with nothing after it. A comma
  // inside the quotes belongs to the path, the path may be empty and the number may be negative. A
  // path without quotes, a missing number or a trailing x makes the whole record invalid.
  const Case cases[] = {
      {"\"C:\\App\\pkg.msi\",2", true, "C:\\App\\pkg.msi", 2},
      {"\"C:\\a,b\\pkg.msi\",-1", true, "C:\\a,b\\pkg.msi", -1},
      {"\"\",5", true, "", 5},
      {"C:\\App\\pkg.msi,2", false, "", 0},
      {"\"C:\\App\\pkg.msi\",", false, "", 0},
      {"\"C:\\App\\pkg.msi\",2x", false, "", 0},
      {"\"C:\\App\\pkg.msi\"", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // These start values match no expected result, so a success that stored nothing would be
    // noticed.
    String path("untouched");
    int32_t level = 77;
    EXPECT_EQ(ParseMsiRecord(c.line, path, level), c.ok);
    if (c.ok) {
      EXPECT_STREQ(path.c_str(), c.path);
      EXPECT_EQ(level, c.level);
    } else {
      // On failure the caller's path must be left alone. The level is not checked in this case.
      EXPECT_STREQ(path.c_str(), "untouched");
    }
  }
}

TEST(UninstallMessages, NumbersFromOneToAThousandGrowTheTable) {
  UninstallData data;
  EXPECT_FALSE(SetUninstallMessage(data, 0, String::Wide(TV_W("zero"))));
  EXPECT_FALSE(SetUninstallMessage(data, 1001, String::Wide(TV_W("too high"))));
  // The number is the index into the table, so storing 1000 needs 1001 entries, although 0 itself
  // is refused as a number.
  EXPECT_TRUE(SetUninstallMessage(data, 1000, String::Wide(TV_W("highest"))));
  // 999 is the number of the wizard text: it is stored in wizardText, and UninstallMessage finds
  // it there under the same number.
  EXPECT_TRUE(SetUninstallMessage(data, 999, String::Wide(TV_W("wizard"))));
  EXPECT_EQ(data.messages.Count(), 1001);
  EXPECT_TRUE(UninstallMessage(data, 1000).EqualW(TV_W("highest")));
  EXPECT_TRUE(data.wizardText.EqualW(TV_W("wizard")));
  EXPECT_TRUE(UninstallMessage(data, 999).EqualW(TV_W("wizard")));
  // A number that was not set and one beyond the table both read as empty, so a caller cannot tell
  // the two apart.
  EXPECT_TRUE(UninstallMessage(data, 5).IsEmpty());
  EXPECT_TRUE(UninstallMessage(data, 5000).IsEmpty());
}

TEST(UninstallMessages, SetInAnyOrderEachNumberHoldsItsLastText) {
  UninstallData data;
  // The highest number comes first, so the table has its full size at once and the lower ones must
  // not shrink it. 10 and 500 are set twice and the later text counts, even the empty one for 500.
  const struct {
    int number;
    const WChar* text;
  } sets[] = {{1000, TV_W("highest")}, {10, TV_W("first")}, {500, TV_W("middle")},
              {10, TV_W("replaced")},  {1, TV_W("lowest")}, {500, TV_W("")}};
  for (const auto& set : sets) EXPECT_TRUE(SetUninstallMessage(data, set.number, String::Wide(set.text)));
  EXPECT_EQ(data.messages.Count(), 1001);
  EXPECT_TRUE(UninstallMessage(data, 1).EqualW(TV_W("lowest")));
  EXPECT_TRUE(UninstallMessage(data, 10).EqualW(TV_W("replaced")));
  EXPECT_TRUE(UninstallMessage(data, 500).IsEmpty());
  EXPECT_TRUE(UninstallMessage(data, 1000).EqualW(TV_W("highest")));
  // Mostly direct neighbours of the numbers that were set, where a text stored one place off would
  // turn up.
  for (int unset : {2, 9, 11, 499, 501, 998}) EXPECT_TRUE(UninstallMessage(data, unset).IsEmpty()) << unset;

  const UninstallData kept = UninstallDataForRewrite(data);
  EXPECT_EQ(kept.messages.Count(), 1001);
  EXPECT_TRUE(UninstallMessage(kept, 10).EqualW(TV_W("replaced")));
  EXPECT_TRUE(UninstallMessage(kept, 1000).EqualW(TV_W("highest")));
}

TEST(UninstallRecords, ScriptRecordsReachTheFile) {
  Settings settings;
  const struct {
    const char* cls;
    // A bit mask: 1 alone is installation only, 2 alone is uninstallation only, and 3 is both.
    // TakeScriptRecords takes the entries whose mask includes 2.
    uint8_t mask;
  } entries[] = {{"InstallOnly", 1}, {"Both", 3}, {"UninstallOnly", 2}};
  for (const auto& e : entries) {
    AutoCloseEntry& entry = settings.AutoCloseEntries.Append();
    entry.WindowClass = e.cls;
    entry.WindowTitle = "Title, with comma";
    entry.Action = 2;
    entry.PhaseMask = e.mask;
  }
  settings.Registry2 = "\\HKLM\\Software\\Hello,Value,1,1,0,1\r\n";
  FileDeletion& early = settings.ConditionalDeletions.Append();
  early.FileSpec = "C:\\App\\*.old";
  // This deletion is taken into the data but does not appear in the written text, unlike the one
  // with Flags 8.
  early.Flags = 1;
  FileDeletion& late = settings.ConditionalDeletions.Append();
  late.FileSpec = "C:\\App\\*.log";
  late.Kind = 2;
  late.Argument = "12/1/2026";
  late.Flags = 8;

  UninstallData data;
  // Must be gone afterwards: the script's entries replace the list and are not added to it.
  data.autoClose.Append().WindowClass = "stale";
  TakeScriptRecords(data, settings);
  ASSERT_EQ(data.autoClose.Count(), 2);  // the installation-only entry stays behind
  EXPECT_STREQ(data.autoClose[0].WindowClass.c_str(), "Both");
  EXPECT_STREQ(data.autoClose[1].WindowClass.c_str(), "UninstallOnly");
  EXPECT_STREQ(data.registry2.c_str(), settings.Registry2.c_str());
  // Both deletions are still here; the one with Flags 1 drops out only when the text is made.
  EXPECT_EQ(data.conditionalDeletions.Count(), 2);

  // The title is quoted because of its comma. The application name was not set and leaves an empty
  // field, hence the two commas before the action. The mask is not part of the line.
  const String text = UninstallFileText(data);
  EXPECT_TRUE(
      text.Contains("\r\n\r\n[AutoClose]\r\nBoth,\"Title, with comma\",,2\r\n"
                    "UninstallOnly,\"Title, with comma\",,2\r\n\r\n\r\n[Registry2]\r\n"
                    "\\HKLM\\Software\\Hello,Value,1,1,0,1\r\n"
                    "\r\n\r\n[ConditionalDelete]\r\nC:\\App\\*.log,2,12/1/2026,8\r\n"))
      << text.c_str();
}

TEST(UninstallRecords, RewriteKeepsWhatTheUninstallerWritesBack) {
  UninstallData read;
  RecordUninstallItem(read, "C:\\App\\a.exe", UninstallItemKind::kFile);
  RecordUninstallItem(read, "C:\\App", UninstallItemKind::kFolder);
  SetUninstallMessage(read, 10, String::Wide(TV_W("Remove?")));
  read.wizardText = String::Wide(TV_W("Wizard"));
  read.autoClose.Append().WindowClass = "Wnd";
  AddAssociationRecord(read, ".a", "A", "open");
  AddFirewallRecord(read, "1;80;TCP;W");
  AddDriverRecord(read, "C:\\x.inf");
  AddMsiRecord(read, "C:\\a.msi", 1);
  // Goes into the registry list, so the check below that this list is empty has something to
  // prove.
  AddAppletRecord(read, "a.cpl");
  read.registry2 = "HKLM\\A\r\n";
  read.conditionalDeletions.Append().FileSpec = "C:\\App\\*.tmp";

  // The lists of installed things start empty, so that only what is recorded from here on gets
  // listed. Messages, wizard text, programs to close, the registry text and the conditional
  // deletions are carried over.
  UninstallData kept = UninstallDataForRewrite(read);
  EXPECT_TRUE(kept.items.IsEmpty());
  EXPECT_TRUE(kept.msi.IsEmpty());
  EXPECT_TRUE(kept.associations.IsEmpty());
  EXPECT_TRUE(kept.firewall.IsEmpty());
  EXPECT_TRUE(kept.drivers.IsEmpty());
  EXPECT_TRUE(kept.registry.IsEmpty());
  EXPECT_TRUE(UninstallMessage(kept, 10).EqualW(TV_W("Remove?")));
  EXPECT_TRUE(kept.wizardText.EqualW(TV_W("Wizard")));
  EXPECT_EQ(kept.autoClose.Count(), 1);
  EXPECT_STREQ(kept.registry2.c_str(), "HKLM\\A\r\n");
  EXPECT_EQ(kept.conditionalDeletions.Count(), 1);
  // A folder the uninstaller records again is not refused as already listed.
  EXPECT_TRUE(RecordUninstallItem(kept, "C:\\App", UninstallItemKind::kFolder));
}

TEST(UninstallFileTexts, PathAndFailureTexts) {
  EXPECT_STREQ(UninstallFilePath("C:\\App\\Uninstall").c_str(), "C:\\App\\Uninstall\\Uninstall.DAT");
  // The | stays in front, so the path of the file is still a marked one.
  EXPECT_STREQ(UninstallFilePath("|C:\\\xC3\x84pp").c_str(), "|C:\\\xC3\x84pp\\Uninstall.DAT");
  EXPECT_STREQ(UninstallFileFailureEntry("Unable to write", "C:\\App\\Uninstall.DAT", "Access is denied.").c_str(),
               "Unable to write C:\\App\\Uninstall.DAT\r\nAccess is denied.\r\n\r\n");
  // The number and the text after "Code" both follow from the error passed in; a locked file is
  // shown as 5.
  const String text = UninstallFileReadFailureText("Hello", "C:\\App\\Uninstall.DAT", kFileLocked);
  EXPECT_EQ(std::string(text.c_str()),
            std::string("The uninstall information for Hello could not be loaded.\r\n\r\nFilepath: "
                        "C:\\App\\Uninstall.DAT\r\nCode 5: ") +
                FileErrorText(kFileLocked));
}

}  // namespace
}  // namespace tv
