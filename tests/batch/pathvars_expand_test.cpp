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

TEST(PathVariableTable, NamesInOrderAndOnlyOldVersionPartsMatchCase) {
  EXPECT_STREQ(tv::kPathVariableRows[0].name, "%AppDataAllDir%");
  EXPECT_STREQ(tv::kPathVariableRows[tv::kPathVariableCount - 1].name, "%WinDir%");
  for (const tv::PathVariableRow& row : tv::kPathVariableRows) {
    bool oldVersionPart = row.id == PathVariable::kOldVersionMajor || row.id == PathVariable::kOldVersionMinor;
    EXPECT_EQ(row.matchCase, oldVersionPart) << row.name;
    EXPECT_EQ(U8(tv::String::Wide(row.nameW)), row.name);
  }
  // The table is sorted without regard to case, as its order is part of the
  // rules: a later row expands names that an earlier row's value brought in.
  for (int i = 1; i < tv::kPathVariableCount; ++i) {
    EXPECT_LT(tv::String(tv::kPathVariableRows[i - 1].name).CompareNoCase(tv::kPathVariableRows[i].name), 0)
        << tv::kPathVariableRows[i].name;
  }
}

struct ExpandCase {
  const char* label;
  const char* text;
  const char* expected;
};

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
  s.env["OLDVERSIONMAJOR"] = "from-env";
  s.env["INDIRECT"] = "%InstallDir%";
  return s;
}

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
  EXPECT_EQ(U8(text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExpandBothForms, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ExpandCase>& info) {
                           std::string name;
                           for (const char* p = info.param.label; *p; ++p) {
                             name += tv::IsIdentifierChar(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

TEST(ExpandPathVariables, ValueHoldingALaterRowsNameIsExpandedByThatRow) {
  TableSource source;
  source.values[PathVariable::kProductName] = "P %Version%";  // Version comes later
  source.values[PathVariable::kVersion] = "V %ProductName%";  // ProductName came earlier
  tv::String text("%ProductName%");
  tv::ExpandPathVariables(text, source);
  // Version (row 38) expands what ProductName (row 25) brought in; the name
  // of ProductName that Version brings in is left to the environment.
  EXPECT_EQ(Bytes(text), "P V %ProductName%");
}

TEST(ExpandPathVariables, ValueHoldingItsOwnNameIsInsertedOnce) {
  TableSource source;
  source.values[PathVariable::kInstallDir] = "C:\\%InstallDir%";
  tv::String text("%InstallDir%\\a;%InstallDir%\\b");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "C:\\%InstallDir%\\a;C:\\%InstallDir%\\b");
}

TEST(ExpandPathVariables, MissingValuesBecomeEmpty) {
  TableSource source;  // no earlier installation, nothing known yet
  tv::String text("v%OldVersion%.%OldVersionMajor%.%OldVersionMinor%|%InstallDir%");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "v..|");
}

TEST(ExpandPathVariables, EachRowIsAskedOnlyWhenNamedAndOnceAnExpansion) {
  TableSource source = StandardValues();
  tv::String text("%InstallDir%;%INSTALLDIR%;%installdir%");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(source.asked.size(), 1u);
  EXPECT_EQ(source.asked[PathVariable::kInstallDir], 1);
  tv::String none("C:\\nothing");
  tv::ExpandPathVariablesW(none, source);
  EXPECT_EQ(source.asked.size(), 1u);
}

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

TEST(ExpandPathVariablesMarked, MarkedValueAtTheStartGivesAMarkedPath) {
  TableSource source;
  source.values[PathVariable::kDesktopDir] = kJoergDesktop;
  tv::String text("%DesktopDir%\\Demo.lnk");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "|C:\\Users\\J\xC3\xB6rg\\Desktop\\Demo.lnk");
}

TEST(ExpandPathVariablesMarked, MarkedValueInsideATextMarksTheWholeText) {
  TableSource source;
  source.values[PathVariable::kDesktopDir] = kJoergDesktop;
  // "Caf\xE9" is ANSI (code page 1252) before the value comes in.
  tv::String text("Caf\xE9 in \"%DesktopDir%\" and %DesktopDir%");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text),
            "|Caf\xC3\xA9 in \"C:\\Users\\J\xC3\xB6rg\\Desktop\" and C:\\Users\\J\xC3\xB6rg\\Desktop");
}

TEST(ExpandPathVariablesMarked, AnsiValueGoesIntoAMarkedTextAsUtf8) {
  TableSource source;
  source.values[PathVariable::kProductName] = "Caf\xE9";
  source.values[PathVariable::kInstallDir] = "|D:\\\xC3\xB6";
  tv::String text("%InstallDir%\\%ProductName%");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "|D:\\\xC3\xB6\\Caf\xC3\xA9");
}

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
  source.env["SUB"] = "\xC3\xA9t\xC3\xA9";  // "été"
  tv::String text("%DesktopDir%\\%SUB%\\%NoSuch%");
  tv::ExpandPathVariables(text, source);
  EXPECT_EQ(Bytes(text), "|C:\\Users\\J\xC3\xB6rg\\Desktop\\\xC3\xA9t\xC3\xA9\\%NoSuch%");
  EXPECT_EQ(source.ansiExpansions, 0);
  EXPECT_EQ(source.wideExpansions, 1);
}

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
  source.wideValues[PathVariable::kDesktopDir] = "C:\\Users\\\xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F\\Desktop";
  tv::String text = W("%DESKTOPDIR%\\\xE2\x82\xAC");
  tv::ExpandPathVariablesW(text, source);
  EXPECT_EQ(U8(text), "C:\\Users\\\xD0\x96\xD0\xB5\xD0\xBD\xD1\x8F\\Desktop\\\xE2\x82\xAC");
}

}  // namespace
