// The path variables of the running system under Wine: the prefix's real
// folders and registry, the environment expansion with its limit, and the
// record-destination hook the engine installs.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <string>

#include "PathVarsSupport.h"
#include "batch/PathVariablesSystem.h"
#include "lib/registry/RegistryKey.h"
#include "lib/system/VersionFacts.h"
#include "payload/FileRecordExpand.h"

namespace {

using pathvarstest::Bytes;
using pathvarstest::U8;
using pathvarstest::W;
using tv::PathVariable;

std::wstring Wide(const tv::String& s) { return std::wstring(s.w_str(), size_t(s.Chars())); }

std::wstring Lower(std::wstring s) {
  for (wchar_t& c : s) c = wchar_t(towlower(c));
  return s;
}

std::wstring ExpandedW(const wchar_t* text) {
  tv::String s = tv::String::Wide(text);
  tv::ExpandPathVariablesW(s);
  return Wide(s);
}

// INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included. Without the first test a
// missing path would pass for a folder.
bool IsFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The expected value for the shell rows, taken straight from the shell and not through the
// resolvers. A failed call gives an empty string, which the caller must rule out before comparing.
std::wstring ShellFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return std::wstring();
  return buffer;
}

TEST(SystemPathVariables, ProgramFilesIsTheFolderOfA32BitProgram) {
  // The engine is a 32-bit program: on the 64-bit prefix Windows gives it the
  // " (x86)" folders, and the expansion keeps them.
  bool native64 = tv::IsNative64(tv::CurrentVersionFacts());
  std::wstring programs = Lower(ExpandedW(L"%ProgramsDir%"));
  EXPECT_EQ(programs, native64 ? L"c:\\program files (x86)" : L"c:\\program files");
  EXPECT_EQ(Lower(ExpandedW(L"%CommonDir%")), programs + L"\\common files");
  // Asking for the 32-bit folder first changes nothing for a 32-bit program: this result and
  // %CommonDir% are the same folder.
  EXPECT_EQ(Lower(Wide(tv::CommonFilesFolderW(true))), programs + L"\\common files");
  EXPECT_EQ(ExpandedW(L"%Bits%"), native64 ? L"64" : L"32");
  EXPECT_EQ(Wide(tv::PathVariableValueW(PathVariable::kBits)), native64 ? L"64" : L"32");
  EXPECT_EQ(Lower(Wide(tv::ProgramFilesFolderW())), programs);
}

TEST(SystemPathVariables, WindowsFoldersMatchTheSystemCalls) {
  wchar_t windows[MAX_PATH], system[MAX_PATH], temp[MAX_PATH];
  ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  std::wstring tempFolder = temp;
  if (tempFolder.size() > 3 && tempFolder.back() == L'\\') tempFolder.pop_back();
  EXPECT_EQ(ExpandedW(L"%WinDir%"), windows);
  EXPECT_EQ(ExpandedW(L"%windir%\\x"), std::wstring(windows) + L"\\x");
  EXPECT_EQ(ExpandedW(L"%SystemDir%"), system);
  EXPECT_EQ(ExpandedW(L"%Temp%"), tempFolder);
  EXPECT_TRUE(IsFolder(tempFolder));
  EXPECT_EQ(Lower(ExpandedW(L"%WinDir%")), L"c:\\windows");

  // The 8-bit form gives the same ASCII folders, as the ANSI calls would.
  char windowsA[MAX_PATH];
  ASSERT_GT(GetWindowsDirectoryA(windowsA, MAX_PATH), 0u);
  // The bar between the two variables is ordinary text here; it marks a UTF-8 text only as the
  // first character.
  tv::String text("%WinDir%|%SYSTEMDIR%");
  tv::ExpandPathVariables(text);
  EXPECT_EQ(Bytes(text), std::string(windowsA) + "|" + U8(tv::String::Wide(system)));
}

TEST(SystemPathVariables, ShellFoldersAreThePrefixsRealFolders) {
  struct Row {
    const wchar_t* text;
    int csidl;
  };
  const Row rows[] = {
      {L"%DesktopDir%", CSIDL_DESKTOPDIRECTORY},
      {L"%AppDataDir%", CSIDL_APPDATA},
      {L"%AppDataAllDir%", CSIDL_COMMON_APPDATA},
      {L"%DocumentDir%", CSIDL_PERSONAL},
      {L"%FontDir%", CSIDL_FONTS},
      {L"%StartMenuDir%", CSIDL_STARTMENU},
      {L"%SMProgramsDir%", CSIDL_PROGRAMS},
      {L"%StartupDir%", CSIDL_STARTUP},
      {L"%SMProgramsAllDir%", CSIDL_COMMON_PROGRAMS},
      {L"%DesktopAllDir%", CSIDL_COMMON_DESKTOPDIRECTORY},
  };
  for (const Row& row : rows) {
    std::wstring expected = ShellFolder(row.csidl);
    // Stops the test if the shell gave nothing, because two empty strings would compare equal
    // below.
    ASSERT_FALSE(expected.empty()) << row.csidl;
    std::wstring folder = ExpandedW(row.text);
    EXPECT_EQ(Lower(folder), Lower(expected)) << U8(tv::String::Wide(row.text));
    EXPECT_TRUE(IsFolder(folder)) << U8(tv::String::Wide(row.text));
  }
}

TEST(SystemPathVariables, EveryFolderRowIsAnAbsolutePathWithoutTrailingBackslash) {
  for (const tv::PathVariableRow& row : tv::kPathVariableRows) {
    tv::String folder = tv::PathVariableFolderW(row.id);
    if (folder.IsEmpty()) continue;  // not a folder of the resolver table
    std::wstring text = Wide(folder);
    ASSERT_GE(text.size(), 3u) << row.name;
    EXPECT_EQ(text[1], L':') << row.name << " " << U8(folder);
    EXPECT_TRUE(text.size() == 3 || text.back() != L'\\') << row.name;
  }
  // The particular rows of the prefix.
  wchar_t windows[MAX_PATH];
  GetWindowsDirectoryW(windows, MAX_PATH);
  EXPECT_EQ(Lower(ExpandedW(L"%DeviceDir%")), Lower(std::wstring(windows) + L"\\inf"));
  EXPECT_EQ(ExpandedW(L"%BootDrive%"), L"C:");
  EXPECT_EQ(ExpandedW(L"%Inetpub%"), L"c:\\Inetpub");  // no web server in the prefix
}

TEST(SystemPathVariables, InstallerValuesNameThisProgram) {
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  std::wstring path = self;
  size_t slash = path.rfind(L'\\');
  ASSERT_NE(slash, std::wstring::npos);
  EXPECT_EQ(ExpandedW(L"%InstallerFilepath%"), path);
  EXPECT_EQ(ExpandedW(L"%InstallerFilename%"), path.substr(slash + 1));
  EXPECT_EQ(ExpandedW(L"%InstallerDir%"), slash == 2 ? path.substr(0, 3) : path.substr(0, slash));
  EXPECT_EQ(ExpandedW(L"%InstallerDrive%"), std::wstring(1, wchar_t(towupper(path[0]))));
}

TEST(SystemPathVariables, EnvironmentAfterTheTable) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"TV_PATHVARS_NAME", L"value \u00e9"));
  ASSERT_TRUE(SetEnvironmentVariableW(L"InstallDir", L"from the environment"));
  // The variable was set in capitals and is found in lower case. A name that no source knows stays
  // in the text with its percent signs.
  EXPECT_EQ(ExpandedW(L"%tv_pathvars_name%\\%NoSuchVariable_tv%"), L"value \u00e9\\%NoSuchVariable_tv%");
  // The table wins over an environment variable of the same name.
  tv::InstallPathVariables(nullptr);
  // With no state function the installation folder is empty, and the empty value still counts as
  // the table's answer. The square brackets show that the variable was replaced by nothing.
  EXPECT_EQ(ExpandedW(L"[%InstallDir%]"), L"[]");
  // The lower-case version part is not the table's: the environment has it.
  ASSERT_TRUE(SetEnvironmentVariableW(L"oldversionmajor", L"env"));
  // Case matters for this row, unlike %installdir% in a later test: the lower-case spelling falls
  // through to the environment, while the exact one is the table's and empty without a state.
  EXPECT_EQ(ExpandedW(L"%oldversionmajor%|%OldVersionMajor%"), L"env|");
  // The variables belong to the whole process, so they are removed before another test runs.
  SetEnvironmentVariableW(L"TV_PATHVARS_NAME", nullptr);
  SetEnvironmentVariableW(L"InstallDir", nullptr);
  SetEnvironmentVariableW(L"oldversionmajor", nullptr);
  tv::SetRecordDestinationHook(nullptr);
}

TEST(SystemPathVariables, TooLongAnEnvironmentExpansionKeepsTheTableResult) {
  // One copy of 20,000 characters fits the limit; two copies, 40,000, do not. When the environment
  // step fails, its variables stay in the text, while %Bits%, which the table supplies, has
  // already been replaced; substr(2) skips its two digits.
  std::wstring big(20000, L'x');
  ASSERT_TRUE(SetEnvironmentVariableW(L"TV_PATHVARS_BIG", big.c_str()));
  EXPECT_EQ(ExpandedW(L"%TV_PATHVARS_BIG%"), big);
  // Two copies exceed the 31,999 characters of the expansion.
  EXPECT_EQ(ExpandedW(L"%Bits%%TV_PATHVARS_BIG%%TV_PATHVARS_BIG%").substr(2), L"%TV_PATHVARS_BIG%%TV_PATHVARS_BIG%");
  tv::String eightBit("%TV_PATHVARS_BIG%%TV_PATHVARS_BIG%");
  tv::ExpandPathVariables(eightBit);
  EXPECT_EQ(Bytes(eightBit), "%TV_PATHVARS_BIG%%TV_PATHVARS_BIG%");
  SetEnvironmentVariableW(L"TV_PATHVARS_BIG", nullptr);
}

TEST(SystemPathVariables, TempOutsideTheAnsiCodePageTakesTheMarkedForm) {
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  wchar_t oldTmp[MAX_PATH] = {};
  // A length of 0 means TMP was not set, and the end of the test then removes it again instead of
  // leaving an empty variable.
  DWORD hadTmp = GetEnvironmentVariableW(L"TMP", oldTmp, MAX_PATH);
  // Cyrillic Zhe fits no Western code page: the ANSI call would give "?".
  std::wstring folder = std::wstring(temp) + L"pv\\\u0416";
  CreateDirectoryW((std::wstring(temp) + L"pv").c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  // GetTempPathW looks at TMP before its other sources, so this moves the temporary folder, for
  // this process alone.
  ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", (folder + L"\\").c_str()));
  EXPECT_EQ(ExpandedW(L"%Temp%\\x"), folder + L"\\x");
  tv::String text("%Temp%\\x");
  tv::ExpandPathVariables(text);
  EXPECT_EQ(Bytes(text), "|" + U8(tv::String::Wide(folder.c_str())) + "\\x");
  if (GetACP() == 1252) {
    // A folder the ANSI code page holds stays in ANSI, as the ANSI call gives it.
    std::wstring western = std::wstring(temp) + L"pv\\caf\u00e9";
    CreateDirectoryW(western.c_str(), nullptr);
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", western.c_str()));
    char ansiTemp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, ansiTemp), 0u);
    std::string expected(ansiTemp);
    expected.pop_back();  // its trailing backslash
    tv::String eightBit("%TEMP%");
    tv::ExpandPathVariables(eightBit);
    EXPECT_EQ(Bytes(eightBit), expected);
    EXPECT_EQ(expected.back(), '\xE9');
    RemoveDirectoryW(western.c_str());
  }
  SetEnvironmentVariableW(L"TMP", hadTmp ? oldTmp : nullptr);
  // RemoveDirectoryW takes only empty folders, so the inner folder goes before pv.
  RemoveDirectoryW(folder.c_str());
  RemoveDirectoryW((std::wstring(temp) + L"pv").c_str());
}

TEST(SystemPathVariables, MarkedInstallationFolderInRecordDestinations) {
  // A static member function converts to the plain function pointer that InstallPathVariables is
  // given here, and the local struct keeps it next to its test.
  struct Marked {
    static void State(tv::PathVariableState& out) {
      out.installFolder = "|C:\\J\xC3\xB6rg";
      tv::CompleteTextForms(out);
    }
  };
  tv::InstallPathVariables(&Marked::State);
  EXPECT_EQ(tv::ExpandRecordDestination("%InstallDir%\\bin"), "|C:\\J\xC3\xB6rg\\bin");
  EXPECT_EQ(tv::ExpandRecordDestination("%InstallDrive%"), "C:");
  EXPECT_EQ(U8(tv::ExpandedPathVariablesW(tv::String::Wide(L"%InstallDir%"))), "C:\\J\xC3\xB6rg");
  tv::InstallPathVariables(nullptr);
  tv::SetRecordDestinationHook(nullptr);
}

// ---- The installation's values and the record hook ------------------------

std::string g_installFolder;

// Runs again for later expansions, so a test can move the folder by changing g_installFolder. It
// fills 8-bit fields and leaves the wide ones to CompleteTextForms.
void TestState(tv::PathVariableState& out) {
  out.installFolder = tv::String(g_installFolder.c_str());
  out.productName = "Demo";
  out.previousVersion = "3.1";
  out.startMenuName = "Demo Menu";
  out.shortcutMode = tv::kShortcutsForAllUsers;
  tv::CompleteTextForms(out);
}

// Takes the state function and the record hook out again when the test leaves its scope, also
// after a failed ASSERT. Both outlive a single test, so a leftover would be seen by the tests that
// follow.
struct InstalledHooks {
  InstalledHooks() { tv::InstallPathVariables(&TestState); }
  ~InstalledHooks() {
    tv::InstallPathVariables(nullptr);
    tv::SetRecordDestinationHook(nullptr);
  }
};

TEST(SystemPathVariables, RecordDestinationsReadTheStateAtEachExpansion) {
  InstalledHooks hooks;
  g_installFolder = "D:\\First";
  EXPECT_EQ(tv::ExpandRecordDestination("%InstallDir%\\bin"), "D:\\First\\bin");
  // Nothing is installed again: the changed global alone must show in the next result.
  g_installFolder = "E:\\Second";
  EXPECT_EQ(tv::ExpandRecordDestination("%installdir%\\bin"), "E:\\Second\\bin");
  EXPECT_EQ(tv::ExpandRecordDestination("%InstallDrive%|%OldVersionMajor%|%ProductName%"), "E:|3|Demo");
  std::wstring chosen = ExpandedW(L"%StartMenuChosen%");
  EXPECT_EQ(Lower(chosen), Lower(ShellFolder(CSIDL_COMMON_PROGRAMS) + L"\\Demo Menu"));
}

TEST(SystemPathVariables, WithoutAHookDestinationsStayAsTheyAre) {
  tv::SetRecordDestinationHook(nullptr);
  // Even %PATH%, which the environment could supply, is left alone: with no hook there is no
  // expansion at all.
  EXPECT_EQ(tv::ExpandRecordDestination("%InstallDir%\\%PATH%"), "%InstallDir%\\%PATH%");
}

// ---- The registry reader beneath the resolvers -----------------------------

TEST(SystemFolderFacts, ReadsTextValuesUnexpandedAndNothingElse) {
  const char* key = "Software\\Tolvarine Tests\\PathVariables";
  {
    tv::RegistryKey registry;
    ASSERT_NE(registry.Open(HKEY_CURRENT_USER, key, 0, tv::kRegAccessFull), tv::kRegOpenFailed);
    ASSERT_TRUE(registry.WriteText("Plain", "C:\\Folder\\"));
    ASSERT_TRUE(registry.WriteText("Expandable", "%SystemRoot%\\inf", tv::kRegAsExpandable));
    ASSERT_TRUE(registry.WriteInteger("Number", 5));
  }
  tv::SystemFolderFacts facts;
  EXPECT_EQ(U8(facts.RegistryTextW(tv::RegistryHive::kCurrentUser, key, "Plain")), "C:\\Folder\\");
  // The text comes back with %SystemRoot% still in it. Expansion is left to the resolvers, which
  // have their own rules for it, as for the device folder.
  EXPECT_EQ(U8(facts.RegistryTextW(tv::RegistryHive::kCurrentUser, key, "Expandable")), "%SystemRoot%\\inf");
  // A number is not turned into text: 5 reads as empty, the same as a missing value.
  EXPECT_TRUE(facts.RegistryTextW(tv::RegistryHive::kCurrentUser, key, "Number").IsEmpty());
  EXPECT_TRUE(facts.RegistryTextW(tv::RegistryHive::kCurrentUser, key, "Missing").IsEmpty());
  EXPECT_TRUE(facts.RegistryTextW(tv::RegistryHive::kLocalMachine, key, "Plain").IsEmpty());
  tv::RegistryKey cleanup;
  // The parent is opened so that the test's key, with PathVariables below it, can be deleted from
  // it.
  ASSERT_NE(cleanup.Open(HKEY_CURRENT_USER, "Software", tv::kRegOpenExisting, tv::kRegAccessFull), tv::kRegOpenFailed);
  EXPECT_EQ(cleanup.DeleteKey("Tolvarine Tests"), tv::kRegDeleted);
}

TEST(SystemFolderFacts, SpecialFoldersThroughTheFunctionTable) {
  tv::SystemFolderFacts facts;
  EXPECT_EQ(Lower(Wide(facts.SpecialFolderW(CSIDL_FONTS))), Lower(ShellFolder(CSIDL_FONTS)));
  // An unknown number gives an empty text, the same answer as the registry reader's for a missing
  // value.
  EXPECT_TRUE(facts.SpecialFolderW(0x7F).IsEmpty());  // no such folder
}

}  // namespace
