// Project files and the settings model: a minimal project's defaults, every
// kind of field set from TOML, dumps that load back to the same settings, and
// errors that name the file, the line and the key.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include <toml++/toml.h>

#include "DefaultTexts.h"
#include "Lint.h"
#include "Project.h"
#include "ProjectScript.h"
#include "builder_support.h"
#include "payload/FileRecord.h"
#include "payload/PathVariableNames.h"
#include "payload/RegistryEntryLine.h"
#include "payload/ScriptFields.h"
#include "payload/ScriptReader.h"
#include "payload/ScriptWriter.h"
#include "payload/script_support.h"

namespace tv {
namespace {

using script_test::W;

// Turns TOML text into Settings and back, and checks defaults, single fields, round trips, error
// messages and the written reference. Loading runs in a fixed order: the text is parsed, the
// new-project defaults are set, and the project's keys are laid over them, with the outcome and
// the error kept beside the settings. The dump tests go the other way, from Settings to a TOML
// table to text, and load that text again, so a field lost in either direction shows as a
// difference. The reference tests take the program's own tables and look for each entry in the
// hand-written document.
struct Loaded {
  bool ok = false;
  Settings settings;
  std::string error;
};

Loaded Load(const std::string& text, const std::string& fileName = "project.toml") {
  Loaded result;
  toml::parse_result parsed = toml::parse(text, fileName);
  if (!parsed) {
    // A syntax error ends the load early with ok still false; the settings are then untouched,
    // without even the defaults.
    result.error = std::string(parsed.error().description());
    return result;
  }
  // The defaults have to be in place before the project is read, since a key the project leaves
  // out keeps its value from here. Set afterwards, they could overwrite what the project gave.
  SetNewProjectDefaults(result.settings);
  result.ok = LoadScriptSettings(parsed.table(), fileName, result.settings, result.error);
  return result;
}

TEST(ScriptProject, MinimalProjectGivesAWorkingScript) {
  const Loaded p = Load("[product]\nname = \"Hello\"\nversion = \"1.0.0\"\n");
  ASSERT_TRUE(p.ok) << p.error;
  const Settings& s = p.settings;
  EXPECT_STREQ(s.ProductName.c_str(), "Hello");
  EXPECT_STREQ(s.DisplayVersion.c_str(), "1.0.0");
  EXPECT_TRUE(s.HasScriptOption(ScriptOption::kUninstallSupport));
  EXPECT_TRUE(s.HasScriptOption(ScriptOption::kLogging));
  EXPECT_TRUE(s.HasScriptOption(ScriptOption::kCompressedArchive));
  // An empty folder text is the product name under Program Files.
  EXPECT_TRUE(s.DefaultInstallationFolder.IsEmpty());
  EXPECT_EQ(ClassifyFolderText(s.DefaultInstallationFolder), FolderTextKind::kRelative);
  EXPECT_FALSE(s.UninstallerFileName.IsEmpty());
  ASSERT_EQ(s.Languages.Names.Count(), 1);
  EXPECT_TRUE(s.Languages.Names[0].EqualW(kDefaultLanguageName));
  EXPECT_EQ(s.Languages.Texts.Count(), DefaultTextCount());
  // Each English text stands at the index that equals its number, so other code may take a text by
  // number straight from the table.
  for (size_t i = 0; i < DefaultEnglishTexts().size(); ++i) {
    EXPECT_EQ(DefaultEnglishTexts()[i].number, static_cast<int32_t>(i));
  }
  // Every text number the engine shows has a text; 13 stays empty so that
  // the built-in corruption report (with its code) is shown.
  const int used[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,  12,  14,  15,  16,  17, 18, 19,
                      20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31, 32,  33,  34,  35,  36,  37, 38, 40,
                      41, 42, 43, 48, 49, 52, 53, 54, 55, 56, 57, 58,  59,  60,  61,  62,  65, 66, 67,
                      68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,  80,  81,  82,  83,  84, 85, 86,
                      87, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 105, 106};
  // The numbers missing from the list are not checked here, so a gap in it says nothing about that
  // text.
  for (int n : used) EXPECT_FALSE(LanguageText(s.Languages, n, 0).IsEmpty()) << "text " << n;
  EXPECT_TRUE(LanguageText(s.Languages, 13, 0).IsEmpty());

  std::vector<uint8_t> block;
  uint32_t checksum = 0;
  std::string error;
  // The null argument is the cipher key: the block is written without one and has to be read
  // without one below.
  ASSERT_TRUE(WriteScriptBlock(s, nullptr, block, checksum, error)) << error;
  Settings read;
  // The checksum and the product options are handed over beside the block, so a reader needs both
  // from the caller in addition to the bytes.
  ASSERT_EQ(DecodeScriptSettings(block.data(), block.size(), checksum, s.ProductOptions, nullptr, read),
            CorruptionCode::kNone);
  // Decoding into fresh settings and comparing the whole shows that a project with just a name and
  // a version survives the script format.
  EXPECT_TRUE(SettingsEqual(s, read));
}

TEST(ScriptProject, EveryKindOfFieldIsSettable) {
  tvtest::ScratchFolder folder("script_project_kinds");
  tvtest::WriteText(folder.Path() / "eula.txt", "Licence text");
  // Five bytes with zeros among them: the length check below would fail if the icon were read as a
  // text that ends at a NUL.
  tvtest::WriteBytes(folder.Path() / "icons" / "app.ico", {0, 0, 1, 0, 0xFF});
  const std::string project = R"(
[product]
name = "Kinds"
version = "3.1"
publisher = "Caf\u00e9 Ltd"
bitness = 1
icon = "icons/app.ico"
no_downgrade_below = "2.0"

[background]
title = "T\u20ac\u4e2d"
title_size = 40.5
top_color = 0x00112233
picture = { base64 = "Qk0AAQI=" }
transparent_pixel = 7
copyright_position = 2
copyright_text = "(c) Kinds"

[wizard]
minimum_status_time = 9999
licences = ["eula.txt", { text = "Second" }]
layouts = { greeting = 2, summary = 1 }

[install]
archive_administrator_placeholder_is_not_a_key = 0
)";
  // Unknown keys are refused, so the line above must fail; the rest is checked without it.
  const Loaded bad = Load(project, (folder.Path() / "p.toml").string());
  EXPECT_FALSE(bad.ok);
  // The message has to carry the full key with its table, not just the last part.
  EXPECT_NE(bad.error.find("install.archive_administrator_placeholder_is_not_a_key"), std::string::npos) << bad.error;

  // Everything from the first "[install]" on is cut away, so the refused key is gone and the same
  // opening tables are used again with a valid rest.
  const std::string good = project.substr(0, project.find("[install]")) + R"(
[install]
folder = "HKLM\\Software\\Kinds\\Path"
automatic_mode = true
excluded_windows = 0x80000000
minimum_windows = { major = 6, minor = 1 }

[uninstall]
uninstaller_date = 2026-12-18T10:56:09

[master]
key_name = "MasterKey"

[options]
add_on = true
logging = false
50 = true
bit63 = true

[product_options]
restore-point = true
desktop_folder = true
0x100000 = true
bit21 = true

[[shortcuts]]
target = "%AppDir%\\kinds.exe"
name = "Kinds \u00e9"
desktop = 1

[[conditional_deletions]]
file = "%AppDir%\\old.txt"
kind = -1

[[close_applications]]
window_class = "KindsWindow"
action = 3

[texts]
count = 120

[[languages]]
name = "Deutsch"
texts = { 0 = "Kinds Installation", 110 = "Extra" }

[[languages]]
name = "English"
)";
  // The full path matters: the icon and the licence are named relative to the project file, which
  // itself is never written because the text is passed in directly.
  const Loaded p = Load(good, (folder.Path() / "p.toml").string());
  ASSERT_TRUE(p.ok) << p.error;
  const Settings& s = p.settings;
  // This field holds 8-bit text, so the é of the project is stored as the single byte E9. The
  // shortcut's name further down keeps the same letter as the two bytes C3 A9.
  EXPECT_STREQ(s.Publisher.c_str(), "Caf\xE9 Ltd");
  EXPECT_EQ(s.Bitness, 1);
  EXPECT_EQ(s.ProductIcon.Length(), 5);
  EXPECT_STREQ(s.NoDowngradeBelow.c_str(), "2.0");
  EXPECT_TRUE(s.DisplayTitle.Equal(W(u"T\u20AC\u4E2D")));
  EXPECT_EQ(s.TitleSize, 40.5);
  EXPECT_EQ(s.TopColor, 0x00112233);
  // Eight base64 characters with one padding sign make 3 * 2 - 1 = 5 bytes.
  EXPECT_EQ(s.BackgroundPicture.Length(), 5);
  EXPECT_EQ(s.BitmapTPI, 7);
  EXPECT_EQ(s.CopyrightPos, 2);
  EXPECT_EQ(s.MinimumStatusTime, 9999);
  ASSERT_EQ(s.LicenceTexts.Count(), 2);
  EXPECT_STREQ(s.LicenceTexts[0].c_str(), "Licence text");
  EXPECT_STREQ(s.LicenceTexts[1].c_str(), "Second");
  EXPECT_EQ(s.Layouts.Greeting, 2);
  EXPECT_EQ(s.Layouts.Summary, 1);
  EXPECT_EQ(ClassifyFolderText(s.DefaultInstallationFolder), FolderTextKind::kRegistryValue);
  // The project gives a boolean, but the setting is an integer and takes 1 for true.
  EXPECT_EQ(s.AutomaticModeOverride, 1);
  // The value has the top bit of 32 set, so it must be read as unsigned and not refused as too
  // large.
  EXPECT_EQ(s.ExcludedWindowsKinds, 0x80000000u);
  EXPECT_EQ(s.MinimumWindowsVersion.Minor, 1);
  EXPECT_EQ(s.UninstallerDate.Month, 12);
  EXPECT_EQ(s.UninstallerDate.Second, 9);
  EXPECT_TRUE(s.HasScriptOption(ScriptOption::kAddOn));
  EXPECT_FALSE(s.HasScriptOption(ScriptOption::kLogging));
  // Script options can be given by name, by bare number or as "bit" and a number; here 50 and
  // bit63 set options 50 and 63, the latter the top bit of a 64-bit set.
  EXPECT_TRUE(s.HasScriptOption(50));
  EXPECT_TRUE(s.HasScriptOption(63));
  // Product options take names with a hyphen or an underscore, a mask or a bit number: 0x100000 is
  // bit 20 and bit21 is 0x200000. The mask on the left keeps options set by the defaults out of
  // the comparison.
  EXPECT_EQ(s.ProductOptions & (ProductOption::kRestorePoint | ProductOption::kDesktopFolder | 0x100000u | 0x200000u),
            ProductOption::kRestorePoint | ProductOption::kDesktopFolder | 0x100000u | 0x200000u);
  ASSERT_EQ(s.Shortcuts.Count(), 1);
  EXPECT_STREQ(s.Shortcuts[0].Name.c_str(), "Kinds \xC3\xA9");
  EXPECT_EQ(s.Shortcuts[0].Desktop, 1);
  EXPECT_EQ(s.ConditionalDeletions[0].Kind, -1);
  EXPECT_EQ(s.AutoCloseEntries[0].Action, 3);
  // Missing texts come from the built-in English texts; given ones win.
  ASSERT_EQ(s.Languages.Names.Count(), 2);
  // The count from [texts] sets the size of the table, so numbers 0 to 119 exist for both
  // languages.
  EXPECT_EQ(s.Languages.Texts.Count(), 120);
  EXPECT_TRUE(LanguageText(s.Languages, 0, 0).Equal(W(u"Kinds Installation")));
  EXPECT_TRUE(LanguageText(s.Languages, 110, 0).Equal(W(u"Extra")));
  EXPECT_TRUE(LanguageText(s.Languages, 0, 1).Equal(W(u"<product> Setup")));
  EXPECT_FALSE(LanguageText(s.Languages, 21, 0).IsEmpty());
  // Text 119 is inside the table but neither the project nor the built-in texts give it, so it
  // exists and is empty.
  EXPECT_TRUE(LanguageText(s.Languages, 119, 1).IsEmpty());

  std::vector<uint8_t> block;
  uint32_t checksum = 0;
  std::string error;
  // Only the writing is checked here, to show that this mix of fields fits the script format.
  EXPECT_TRUE(WriteScriptBlock(s, nullptr, block, checksum, error)) << error;
}

std::string ToText(const toml::table& root) {
  std::ostringstream out;
  // The dump's own format flags are used, so the tests read the form that a real dump has.
  out << toml::toml_formatter{root, kDumpFormatFlags};
  return out.str();
}

TEST(ScriptProject, DumpLoadsBackToTheSameSettings) {
  for (const Settings& original : {script_test::RichSettings(), script_test::MinimalSettings()}) {
    Settings s = original;
    // One named option and one high bit are set together, so the dump must carry both back without
    // losing either.
    s.ProductOptions = ProductOption::kDesktopFolder | 0x40000000u;
    toml::table root;
    ScriptSettingsToToml(s, root);
    const std::string text = ToText(root);
    const Loaded p = Load(text);
    ASSERT_TRUE(p.ok) << p.error << "\n" << text;
    EXPECT_TRUE(SettingsEqual(s, p.settings)) << text;
    // Product options travel beside the script block and not in it, so they are compared on their
    // own here and do not depend on what SettingsEqual covers.
    EXPECT_EQ(p.settings.ProductOptions, s.ProductOptions);
  }
  // Random settings of every field, with numbers a text form can carry.
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    // The seed alone decides the values, and it is printed on failure, so a failing case can be
    // run again by itself.
    Settings random;
    SetNewProjectDefaults(random);
    // The language table is emptied so that the filler starts from nothing and not from the
    // default language.
    random.Languages = LanguageTable();
    script_test::RandomFiller(seed, true).Fill(random);
    toml::table root;
    ScriptSettingsToToml(random, root);
    const Loaded p = Load(ToText(root));
    ASSERT_TRUE(p.ok) << seed << ": " << p.error;
    EXPECT_TRUE(SettingsEqual(random, p.settings)) << seed << "\n" << ToText(root);
  }

  // Every byte of an 8-bit text survives the trip through UTF-8.
  Settings bytes;
  SetNewProjectDefaults(bytes);
  std::string all;
  // The loop starts at 1 because the text is assigned below as a C string, which a NUL would end.
  // That leaves 255 different bytes.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  bytes.Publisher = all.c_str();
  // The length 3 is given because a plain C string would stop after "1". The literal is in two
  // parts since "\02" in one part would be read as a single octal escape.
  bytes.NoDowngradeBelow = String(
      "1\0"
      "2",
      3);                                      // a length-prefixed text may hold a NUL
  bytes.TaskbarText = "\nleading line break";  // multi-line TOML strings would drop it
  // This wide text starts with two line breaks, the same trap for multi-line strings as above,
  // with carriage returns added.
  bytes.WizardText = W(u"\r\n\r\nlike text 4");
  toml::table dumped;
  ScriptSettingsToToml(bytes, dumped);
  const Loaded back = Load(ToText(dumped));
  ASSERT_TRUE(back.ok) << back.error;
  // The four fields are compared one by one, so a failure shows which kind of text was damaged.
  EXPECT_TRUE(back.settings.Publisher.Equal(bytes.Publisher));
  EXPECT_TRUE(back.settings.NoDowngradeBelow.Equal(bytes.NoDowngradeBelow));
  EXPECT_TRUE(back.settings.TaskbarText.Equal(bytes.TaskbarText));
  EXPECT_TRUE(back.settings.WizardText.Equal(bytes.WizardText));

  // A new project's settings dump to little more than the name.
  Settings fresh;
  SetNewProjectDefaults(fresh);
  fresh.ProductName = "Fresh";
  toml::table root;
  ScriptSettingsToToml(fresh, root);
  // The size counts top-level entries: only the table that holds the name is left, so values equal
  // to the defaults are not dumped.
  EXPECT_EQ(root.size(), 1u) << ToText(root);
}

TEST(ScriptProject, ErrorsNameFileLineAndKey) {
  struct Case {
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {"[product]\nname = \"x\"\nnmae = \"y\"\n", "p.toml:3: product.nmae: unknown key"},
      {"[product]\n\nbitness = \"one\"\n", "p.toml:3: product.bitness: expected an integer"},
      {"[wizard]\nminimum_status_time = 70000\n", "p.toml:2: wizard.minimum_status_time: the value 70000"},
      {"[product]\npublisher = \"\u4e2d\"\n", "p.toml:2: product.publisher: the text has characters outside"},
      {"[product]\nicon = \"missing.ico\"\n", "cannot read file "},
      {"[options]\nno_such_option = true\n", "p.toml:2: options.no_such_option: unknown script option"},
      {"[product_options]\nbit40 = true\n", "product_options.bit40: unknown product option"},
      {"[[shortcuts]]\ntarget = 1\n", "p.toml:2: shortcuts[0].target: expected a string"},
      {"[[languages]]\ntexts = { 0 = \"a\" }\n", "languages[0].name: every language needs a name"},
      {"[[languages]]\nname = \"x\"\ntexts = { 10000 = \"a\" }\n", "a text number must be 0 to 9999"},
      {"[unknown]\nx = 1\n", "p.toml:1: unknown: unknown table or key"},
      {"[wizard]\nminimum_status_time = 10000\n",
       "p.toml:2: wizard.minimum_status_time: the value 10000 is outside 0 to 9999"},
      {"[background]\n\npicture_size = 101\n", "p.toml:3: background.picture_size: the value 101 is outside 0 to 100"},
      {"[product]\nno_downgrade_below = \"" + std::string(256, '1') + "\"\n",
       "product.no_downgrade_below: at most 255"},
      {"[product]\npublisher = \"a\\u0000b\"\n", "p.toml:2: product.publisher: a text cannot hold a NUL"},
      {"[[conditional_deletions]]\nkind = 200\n",
       "conditional_deletions[0].kind: the value 200 is outside -128 to 127"},
  };
  for (const Case& c : cases) {
    const Loaded p = Load(c.text, "p.toml");
    EXPECT_FALSE(p.ok) << c.text;
    // The expected text may stand anywhere in the error, so cases without a file and line in front
    // check only the key and the reason.
    EXPECT_NE(p.error.find(c.expected), std::string::npos) << c.text << " gave: " << p.error;
  }
  const Loaded missing = Load("[product]\nicon = \"missing.ico\"\n", "dir/p.toml");
  // The same missing icon with a project in a subfolder: the file that could not be read must
  // still be named.
  EXPECT_NE(missing.error.find("missing.ico"), std::string::npos) << missing.error;
}

TEST(ScriptProject, ReferenceNamesEveryKey) {
  // The project-file reference is written by hand; this keeps it complete.
  const std::vector<uint8_t> bytes = tvtest::ReadBytes(tvtest::SourcePath("builder/ProjectFile.md"));
  const std::string text(bytes.begin(), bytes.end());
  ASSERT_FALSE(text.empty());
  for (const ScriptField& f : ScriptFieldTable()) {
    // Field number 0, the end marker and the languages have no key of this shape, and the script
    // options are checked by their own names in the loop at the end.
    if (f.number == 0 || f.kind == FieldKind::kEndMarker || f.kind == FieldKind::kLanguages ||
        std::string(f.section) == "options") {
      continue;
    }
    // A field with a section is looked for as "[section] name" in backticks; one without a section
    // is a list of tables and is looked for as "[[name]]".
    const std::string key = *f.section ? "`[" + std::string(f.section) + "] " + f.name + "`"
                                       : "`[[" + std::string(f.name) + "]]`";
    EXPECT_NE(text.find(key), std::string::npos) << key;
    if (f.entries) {
      for (const ScriptField& g : f.entries->fields) {
        // Keys inside an entry are looked for as bare words anywhere in the document, so a short
        // name may also be found inside another word; this check is looser than the one above.
        EXPECT_NE(text.find(std::string(g.name)), std::string::npos) << f.name << "." << g.name;
      }
    }
  }
  for (size_t i = 0; i < kScriptOptionNameCount; ++i) {
    EXPECT_NE(text.find("`" + std::string(kScriptOptionNames[i].name) + "`"), std::string::npos)
        << kScriptOptionNames[i].name;
  }
}

TEST(ScriptProject, ReferenceDocumentsFilesBuildVariablesTextsAndLintCodes) {
  const std::vector<uint8_t> bytes = tvtest::ReadBytes(tvtest::SourcePath("builder/ProjectFile.md"));
  const std::string text(bytes.begin(), bytes.end());
  ASSERT_FALSE(text.empty());
  auto documented = [&](const std::string& what) { return text.find(what) != std::string::npos; };
  // Only the opening backtick is part of the search, so the document may write more after the key
  // inside the same code span, such as a value.
  for (const char* key : FilesEntryKeys()) EXPECT_TRUE(documented("`" + std::string(key))) << "[[files]] " << key;
  for (const char* key : BuildTableKeys())
    EXPECT_TRUE(documented("| `" + std::string(key) + "` |")) << "[build] " << key;
  for (const FileRecordName& kind : kFileKindNames) {
    // Number and name must stand next to each other in one table row, so a kind listed with the
    // wrong number fails as well.
    EXPECT_TRUE(documented("| " + std::to_string(kind.value) + " | `" + kind.name + "` |")) << kind.name;
  }
  // Both tables are turned into spans of one type so that a single loop can go over them even when
  // their lengths differ.
  for (const auto& names :
       {std::span<const FileRecordName>(kFileFlagNames), std::span<const FileRecordName>(kFileConditionNames)}) {
    for (const FileRecordName& name : names) EXPECT_TRUE(documented("`" + std::string(name.name) + "`")) << name.name;
  }
  for (const PathVariableRow& row : kPathVariableRows) {
    EXPECT_TRUE(documented("| `" + std::string(row.name) + "` |")) << row.name;
  }
  // Every text number with its default English text, written with C escapes.
  for (const DefaultText& t : DefaultEnglishTexts()) {
    std::string shown;
    // The text is written as the document shows it: a line break of two characters becomes the
    // four characters \r\n, and a vertical bar gets a backslash because it would otherwise end the
    // table cell.
    for (const char* c = t.text; *c; ++c) {
      if (*c == '\r') shown += "\\r";
      else if (*c == '\n') shown += "\\n";
      else if (*c == '"') shown += "\\\"";
      else if (*c == '|') shown += "\\|";
      else shown += *c;
    }
    // An empty text, such as number 13, is shown as "(empty)" without backticks. The whole row is
    // compared, so changing a default text means changing the document too.
    const std::string row =
        "| " + std::to_string(t.number) + " | " + (shown.empty() ? "(empty)" : "`" + shown + "`") + " |";
    EXPECT_TRUE(documented(row)) << row;
  }
  // The value types are listed by hand here, so a new type has to be added to this list before its
  // row is looked for.
  for (uint32_t type : {kEntryString, kEntryExpandString, kEntryBinary, kEntryDword, kEntryQword}) {
    EXPECT_TRUE(documented("| " + std::to_string(type) + " | ")) << "registry value type " << type;
  }
  for (const char* section :
       {"## [[files]]", "## [build]", "## Path variables", "## Registry lines and value types", "## Association modes",
        "## Firewall entries", "## Conditional deletions", "## lint codes"}) {
    EXPECT_TRUE(documented(section)) << section;
  }
  for (const char* mode : {"0 takes the extension over", "1 also", "2 only lists"})
    EXPECT_TRUE(documented(mode)) << mode;
  // Code and name are looked for together in one row, so renaming a rule without its row in the
  // document fails here.
  for (const LintRule& rule : kLintRules) {
    EXPECT_TRUE(documented("| `" + std::string(rule.code) + "` | `" + rule.name + "` |")) << rule.code;
  }
}

}  // namespace
}  // namespace tv
