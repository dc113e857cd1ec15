// The settings model's own rules: the installation folder text, the Program
// Files base of a 64-bit product, the default language and text lookup.
#include <gtest/gtest.h>

#include "payload/ScriptFields.h"
#include "payload/Settings.h"
#include "script_support.h"

namespace tv {
namespace {

using script_test::W;

TEST(ScriptSettings, InstallationFolderTextKinds) {
  struct Case {
    const char* text;
    FolderTextKind kind;
  };
  const Case cases[] = {
      {"<master>\\Plugins", FolderTextKind::kMasterFolder},
      {"HKLM\\Software\\Vendor\\Path", FolderTextKind::kRegistryValue},
      {"HKCU\\Software\\Vendor\\Path", FolderTextKind::kRegistryValue},
      {"hklm\\Software\\Vendor", FolderTextKind::kRelative},  // the prefixes keep their case
      {"HKLM", FolderTextKind::kRelative},
      {"My Product", FolderTextKind::kRelative},
      {"", FolderTextKind::kRelative},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyFolderText(c.text), c.kind) << c.text;
}

TEST(ScriptSettings, ProgramFilesOfA64BitProductLosesX86) {
  EXPECT_STREQ(ProgramFilesBase("C:\\Program Files (x86)", 1).c_str(), "C:\\Program Files");
  EXPECT_STREQ(ProgramFilesBase("C:\\Program Files (x86)", 2).c_str(), "C:\\Program Files (x86)");
  EXPECT_STREQ(ProgramFilesBase("C:\\Program Files (x86)", 0).c_str(), "C:\\Program Files (x86)");
  EXPECT_STREQ(ProgramFilesBase("C:\\Program Files", 1).c_str(), "C:\\Program Files");
}

TEST(ScriptSettings, LanguageLookup) {
  LanguageTable table;
  table.Names.Append(W(u"Deutsch"));
  table.Names.Append(W(u"English"));
  table.Texts.Append().Append(W(u"Hallo"));  // text 0 has only the first language
  EXPECT_EQ(DefaultLanguageIndex(table), 1);
  EXPECT_TRUE(LanguageText(table, 0, 0).Equal(W(u"Hallo")));
  EXPECT_TRUE(LanguageText(table, 0, 1).IsEmpty());
  EXPECT_TRUE(LanguageText(table, 1, 0).IsEmpty());  // beyond the text count
  EXPECT_TRUE(LanguageText(table, -1, 0).IsEmpty());
  EXPECT_EQ(DefaultLanguageIndex(LanguageTable()), 0);
}

TEST(ScriptSettings, FieldTableCoversTheDocumentedOrder) {
  // Fields 1 to 89 appear in ascending order, 85 to 88 as one entry, and the
  // tail's two pictures after the end marker.
  int last = 0;
  int seen = 0;
  for (const ScriptField& f : ScriptFieldTable()) {
    if (f.number == 0) continue;  // the checksum point
    EXPECT_GE(f.number, last) << f.name;
    if (f.number != last) ++seen;
    last = f.number;
  }
  EXPECT_EQ(last, 91);
  EXPECT_EQ(seen, 91 - 3);
  for (const ScriptOptionName* n = kScriptOptionNames; n != kScriptOptionNames + kScriptOptionNameCount; ++n) {
    EXPECT_GE(n->bit, 0);
    EXPECT_LT(n->bit, 64);
  }
}

}  // namespace
}  // namespace tv
