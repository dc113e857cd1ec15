// The expansion algorithm with injected values: table order, case rules,
// repeated and adjacent names, the environment step after the table, and the
// 8-bit marked path form.
#include <gtest/gtest.h>

#include "PathVarsSupport.h"

namespace {

using pathvarstest::Bytes;
using pathvarstest::S;
using pathvarstest::TableSource;
using pathvarstest::U8;
using pathvarstest::W;
using tv::PathVariable;

// Checks the table itself: its ends, its order, and which rows insist on exact case.
TEST(PathVariableTable, NamesInOrderAndOnlyOldVersionPartsMatchCase) {
  EXPECT_STREQ(tv::kPathVariableRows[0].name, "%AppDataAllDir%");
  EXPECT_STREQ(tv::kPathVariableRows[tv::kPathVariableCount - 1].name, "%WinDir%");
  for (const tv::PathVariableRow& row : tv::kPathVariableRows) {
    // Version parts in another case are no table names and fall through to the environment, as the
    // cases below show.
    bool oldVersionPart = row.id == PathVariable::kOldVersionMajor || row.id == PathVariable::kOldVersionMinor;
    EXPECT_EQ(row.matchCase, oldVersionPart) << row.name;
    // The 8-bit and the UTF-16 spelling of a name must agree, or the two forms of expansion would
    // know different names.
    EXPECT_EQ(U8(tv::String::Wide(row.nameW)), row.name);
  }
  // The table is sorted without regard to case, as its order is part of the
  // rules: a later row expands names that an earlier row's value brought in.
  for (int i = 1; i < tv::kPathVariableCount; ++i) {
    // The comparison is strict, so it also rules out two names that differ only in case.
    EXPECT_LT(tv::String(tv::kPathVariableRows[i - 1].name).CompareNoCase(tv::kPathVariableRows[i].name), 0)
        << tv::kPathVariableRows[i].name;
  }
}

// One input and its result, used for both forms. The label also becomes part of the test's name.
struct ExpandCase {
  const char* label;
  const char* text;
  const char* expected;
};

// values feeds the table and env the environment step. Some names are in both with different
// values, so the result tells which step supplied it.
TableSource StandardValues() {
  TableSource s;
  s.values[PathVariable::kInstallDir] = "C:\\Prog\\Demo";
  s.values[PathVariable::kProductName] = "Demo";
  s.values[PathVariable::kVersion] = "2.5";
  s.values[PathVariable::kOldVersion] = "1.4.7";
  s.values[PathVariable::kOldVersionMajor] = "1";
  s.values[PathVariable::kOldVersionMinor] = "4";
  s.values[PathVariable::kTemp] = "C:\\Tmp";
  s.values[PathVariable::kBits] = "64";
  s.env["PATH"] = "C:\\bin";
  s.env["TEMP"] = "C:\\EnvTemp";
  // Reached only when the name is not written in its exact case, as the table then passes it over.
  s.env["OLDVERSIONMAJOR"] = "from-env";
  // Its value looks like a table name. The table step is over when the environment brings it in,
  // so it stays as text.
  s.env["INDIRECT"] = "%InstallDir%";
  return s;
}

// "%Temp%" gives C:\Tmp and not C:\EnvTemp, since the table comes first. "%oldversionmajor%"
// misses its row and finds the environment's value, while "%OLDVERSIONMINOR%" is found in neither
// and stays. In "%%ProductName%%" only the inner pair forms the name, so one percent sign remains
// on each side.
const ExpandCase kCases[] = {
    {"plain", "%InstallDir%\\bin", "C:\\Prog\\Demo\\bin"},
    {"lower case", "%installdir%\\bin", "C:\\Prog\\Demo\\bin"},
    {"upper case", "%INSTALLDIR%", "C:\\Prog\\Demo"},
    {"exact case of version parts", "%OldVersionMajor%.%OldVersionMinor%", "1.4"},
    {"version parts in other case go to the environment", "%oldversionmajor%", "from-env"},
    {"version part in other case, no such variable", "%OLDVERSIONMINOR%", "%OLDVERSIONMINOR%"},
    {"unknown name stays", "a %NoSuchName% b", "a %NoSuchName% b"},
    {"environment variable", "%PATH%;%InstallDir%", "C:\\bin;C:\\Prog\\Demo"},
    {"table before environment", "%Temp%\\x", "C:\\Tmp\\x"},
    {"repeated", "%Version%-%Version%-%version%", "2.5-2.5-2.5"},
    {"adjacent", "%Bits%%Bits%", "6464"},
    {"at start and end", "%ProductName% %ProductName%", "Demo Demo"},
    {"alone", "%ProductName%", "Demo"},
    {"inside other text", "x%ProductName%y", "xDemoy"},
    {"doubled percent signs", "%%ProductName%%", "%Demo%"},
    {"environment value is not expanded again by the table", "%INDIRECT%", "%InstallDir%"},
    {"no variables", "C:\\plain\\path", "C:\\plain\\path"},
    {"empty", "", ""},
    {"lone percent", "100% done", "100% done"},
};

// Each case runs once through the 8-bit function and once through the UTF-16 one, with the same
// expected text.
class ExpandBothForms : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandBothForms, EightBit) {
  TableSource source = StandardValues();
  tv::String text(GetParam().text);
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), GetParam().expected);
}

TEST_P(ExpandBothForms, Wide) {
  TableSource source = StandardValues();
  tv::String text = W(GetParam().text);
  tv::ExpandPathVariablesW(text, source);
  // The wide result is turned back into UTF-8, so it can be compared with the narrow expected
  // text.
  EXPECT_EQ(U8(text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpandBothForms, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ExpandCase>& info) {
                           std::string name;
                           for (const char* p = info.param.label; *p; ++p) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "lower case" becomes "lower_case". The names must be
                             // unique, so two labels may not differ only in replaced characters.
                             name += tv::IsIdentifierChar(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

// A value comes from outside the script (a folder typed on the folder page or
// given with /d:, the registry, the system): it is put in as it is, and
// neither a later row nor the environment reads it again.
struct OutsideValueCase {
  const char* label;
  // The row that gets the value; the other rows keep what Source() gives them.
  PathVariable row;
  const char* value;
  const char* text;
  const char* expected;
};

// In the joining cases an inserted value completes what looks like a name: "C:\%PATH" followed by
// the text's "%" reads "C:\%PATH%", yet it is left alone. In the last case the script's own %OS%
// becomes Windows_NT, while the %OS% inside the folder stays.
const OutsideValueCase kOutsideValueCases[] = {
    {"environment name in a typed folder", PathVariable::kInstallDir, "C:\\Q %OS% y", "%InstallDir%\\docs\\",
     "C:\\Q %OS% y\\docs\\"},
    {"doubled percent signs", PathVariable::kInstallDir, "C:\\100%% sure", "%InstallDir%", "C:\\100%% sure"},
    {"a later row's name", PathVariable::kProductName, "P %Version%", "%ProductName% %Version%", "P %Version% 2.5"},
    {"an earlier row's name", PathVariable::kVersion, "V %ProductName%", "%Version%", "V %ProductName%"},
    {"its own name", PathVariable::kInstallDir, "C:\\%InstallDir%", "%InstallDir%\\a", "C:\\%InstallDir%\\a"},
    {"value and text do not join into a name", PathVariable::kInstallDir, "C:\\%PATH", "%InstallDir%%", "C:\\%PATH%"},
    {"text and value do not join into a name", PathVariable::kOldVersion, "PATH%", "%%OldVersion%", "%PATH%"},
    {"a registry text", PathVariable::kOldVersion, "1.0 %TEMP%", "v%OldVersion%", "v1.0 %TEMP%"},
    {"the script's own text around it still expands", PathVariable::kInstallDir, "C:\\%OS%", "%PATH%;%InstallDir%;%OS%",
     "C:\\bin;C:\\%OS%;Windows_NT"},
};

class OutsideValues : public ::testing::TestWithParam<OutsideValueCase> {
 protected:
  TableSource Source() const {
    TableSource s;
    s.values[PathVariable::kVersion] = "2.5";
    s.values[PathVariable::kProductName] = "Demo";
    // Comes after the defaults so that it replaces them: the case for kVersion puts "V
    // %ProductName%" in place of "2.5".
    s.values[GetParam().row] = GetParam().value;
    s.env["PATH"] = "C:\\bin";
    s.env["OS"] = "Windows_NT";
    s.env["TEMP"] = "C:\\EnvTemp";
    s.env["SURE"] = "expanded";
    return s;
  }
};

TEST_P(OutsideValues, EightBit) {
  TableSource source = Source();
  tv::String text(GetParam().text);
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), GetParam().expected);
}

TEST_P(OutsideValues, Wide) {
  TableSource source = Source();
  tv::String text = W(GetParam().text);
  tv::ExpandPathVariablesW(text, source);
  EXPECT_EQ(U8(text), GetParam().expected);
}

// The labels become test names by the same rule as above.
INSTANTIATE_TEST_SUITE_P(Cases, OutsideValues, ::testing::ValuesIn(kOutsideValueCases),
                         [](const ::testing::TestParamInfo<OutsideValueCase>& info) {
                           std::string name;
                           for (const char* p = info.param.label; *p; ++p) {
                             name += tv::IsIdentifierChar(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

// Scanning the inserted value again would find the name once more and never finish. Both places in
// the text still get the value.
TEST(ExpandPathVariables, ValueHoldingItsOwnNameIsInsertedOnce) {
  TableSource source;
  source.values[PathVariable::kInstallDir] = "C:\\%InstallDir%";
  tv::String text("%InstallDir%\\a;%InstallDir%\\b");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "C:\\%InstallDir%\\a;C:\\%InstallDir%\\b");
}

// A table name without a value becomes empty, unlike an unknown name, which stays in the text.
// Here only the literal "v", the two dots and "|" remain.
TEST(ExpandPathVariables, MissingValuesBecomeEmpty) {
  TableSource source;  // no earlier installation, nothing known yet
  tv::String text("v%OldVersion%.%OldVersionMajor%.%OldVersionMinor%|%InstallDir%");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "v..|");
}

// Getting a value may cost a lookup, so a row is asked for only when the text names it, and its
// value serves all spellings within one expansion.
TEST(ExpandPathVariables, EachRowIsAskedOnlyWhenNamedAndOnceAnExpansion) {
  TableSource source = StandardValues();
  tv::String text("%InstallDir%;%INSTALLDIR%;%installdir%");
  tv::ExpandPathVariables(text, source);
  // One key in the map means that no other row was asked; its count of 1 covers the three places
  // in the text.
  EXPECT_EQ(source.asked.size(), 1u);
  EXPECT_EQ(source.asked[PathVariable::kInstallDir], 1);
  tv::String none("C:\\nothing");
  tv::ExpandPathVariablesW(none, source);
  // The text without names has added no further row.
  EXPECT_EQ(source.asked.size(), 1u);
}

// A failure of the environment step must not lose the work of the table: %InstallDir% is replaced,
// %PATH% stays as written, and this holds in both forms.
TEST(ExpandPathVariables, FailedEnvironmentLeavesTheTableExpansion) {
  TableSource source = StandardValues();
  source.environmentFails = true;
  tv::String text("%InstallDir%\\%PATH%");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "C:\\Prog\\Demo\\%PATH%");
  tv::String wide = W("%InstallDir%\\%PATH%");
  tv::ExpandPathVariablesW(wide, source);
  EXPECT_EQ(U8(wide), "C:\\Prog\\Demo\\%PATH%");
}

// ---- The 8-bit marked form ---------------------------------------------

const char kJoergDesktop[] = "|C:\\Users\\J\xC3\xB6rg\\Desktop";  // marked UTF-8

// A leading "|" marks an 8-bit text as UTF-8; without it the bytes are ANSI. The value stands at
// the start here, so its mark is also the mark of the whole path.
TEST(ExpandPathVariablesMarked, MarkedValueAtTheStartGivesAMarkedPath) {
  TableSource source;
  source.values[PathVariable::kDesktopDir] = kJoergDesktop;
  tv::String text("%DesktopDir%\\Demo.lnk");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "|C:\\Users\\J\xC3\xB6rg\\Desktop\\Demo.lnk");
}

// The mark may stand only at the front, so the inserted values lose theirs and the whole text gets
// one. The ANSI part has to be recoded as well: E9 becomes C3 A9, or the result would mix two
// encodings.
TEST(ExpandPathVariablesMarked, MarkedValueInsideATextMarksTheWholeText) {
  TableSource source;
  source.values[PathVariable::kDesktopDir] = kJoergDesktop;
  // "Caf\xE9" is ANSI (code page 1252) before the value comes in.
  tv::String text("Caf\xE9 in \"%DesktopDir%\" and %DesktopDir%");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "|Caf\xC3\xA9 in \"C:\\Users\\J\xC3\xB6rg\\Desktop\" and C:\\Users\\J\xC3\xB6rg\\Desktop");
}

// The other direction: the folder's value has marked the text, so the ANSI product name is recoded
// from E9 to C3 A9 on its way in.
TEST(ExpandPathVariablesMarked, AnsiValueGoesIntoAMarkedTextAsUtf8) {
  TableSource source;
  source.values[PathVariable::kProductName] = "Caf\xE9";
  source.values[PathVariable::kInstallDir] = "|D:\\\xC3\xB6";
  tv::String text("%InstallDir%\\%ProductName%");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "|D:\\\xC3\xB6\\Caf\xC3\xA9");
}

// With no marked value the text stays ANSI and E9 remains a single byte. The counters show that
// the environment step then ran once, in its 8-bit form.
TEST(ExpandPathVariablesMarked, UnmarkedValuesKeepAnUnmarkedText) {
  TableSource source;
  source.values[PathVariable::kProductName] = "Caf\xE9";
  tv::String text("C:\\%ProductName%\\%PATH%");
  source.env["PATH"] = "p";
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "C:\\Caf\xE9\\p");
  EXPECT_EQ(source.ansiExpansions, 1);
  EXPECT_EQ(source.wideExpansions, 0);
}

TEST(ExpandPathVariablesMarked, MarkedTextIsExpandedByTheEnvironmentInUtf16) {
  TableSource source;
  source.values[PathVariable::kDesktopDir] = kJoergDesktop;
  // An ANSI call would read the path's UTF-8 bytes as separate characters, so a marked text goes
  // through UTF-16 and back. The value therefore arrives as UTF-8 in the result.
  source.env["SUB"] = "\xC3\xA9t\xC3\xA9";  // "été"
  tv::String text("%DesktopDir%\\%SUB%\\%NoSuch%");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "|C:\\Users\\J\xC3\xB6rg\\Desktop\\\xC3\xA9t\xC3\xA9\\%NoSuch%");
  EXPECT_EQ(source.ansiExpansions, 0);
  // One call serves the whole text, including %NoSuch%, which is not found and stays.
  EXPECT_EQ(source.wideExpansions, 1);
}

// The rule of OutsideValues, for a marked value: %OS% from the folder stays although the
// environment knows it, while %PATH% from the text is expanded.
TEST(ExpandPathVariablesMarked, MarkedValueIsNotScannedAgain) {
  TableSource source;
  source.values[PathVariable::kInstallDir] = "|C:\\Q %OS% \xC3\x9C";  // "Ü"
  source.env["OS"] = "Windows_NT";
  source.env["PATH"] = "C:\\bin";
  tv::String text("%InstallDir%\\%PATH%");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "|C:\\Q %OS% \xC3\x9C\\C:\\bin");
  // Keeping the value out of the scan does not split the environment step into several calls.
  EXPECT_EQ(source.wideExpansions, 1);
}

// The mark has to survive the failure too, or the UTF-8 bytes already inserted would be read as
// ANSI.
TEST(ExpandPathVariablesMarked, FailedEnvironmentKeepsTheMarkedText) {
  TableSource source;
  source.values[PathVariable::kDesktopDir] = kJoergDesktop;
  source.environmentFails = true;
  tv::String text("%DesktopDir%\\%SUB%");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "|C:\\Users\\J\xC3\xB6rg\\Desktop\\%SUB%");
}

TEST(ExpandPathVariablesWide, NonAsciiValuesAreInsertedAsTheyAre) {
  TableSource source;
  // Cyrillic letters do not exist in code page 1252, so this value would not survive a detour
  // through ANSI. The wide form has no mark, and the euro sign in the text around it is kept too.
  source.wideValues[PathVariable::kDesktopDir] = "C:\\Users\\\xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F\\Desktop";
  tv::String text = W("%DESKTOPDIR%\\\xE2\x82\xAC");
  tv::ExpandPathVariablesW(text, source);
  EXPECT_EQ(U8(text), "C:\\Users\\\xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F\\Desktop\\\xE2\x82\xAC");
}

}  // namespace
