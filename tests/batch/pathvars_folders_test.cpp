// The folder resolvers and the rows of the installation state, walked with
// chosen system facts: each chain's sources in order, the fallbacks, and the
// particular rules.
#include <gtest/gtest.h>

#include <functional>

#include "PathVarsSupport.h"
#include "batch/PathVariablesState.h"

namespace {

using pathvarstest::Bytes;
using pathvarstest::FakeFacts;
using pathvarstest::U8;
using pathvarstest::W;
using tv::PathVariable;
using tv::RegistryHive;

// The cases plant a value under one hive, or different values under both, so that a lookup in the
// wrong hive shows in the result.
constexpr RegistryHive kUser = RegistryHive::kCurrentUser;
constexpr RegistryHive kAll = RegistryHive::kLocalMachine;

// One folder to resolve: setUp adds facts to the bare system, and row must then come out as
// expected, compared as UTF-8. Labels become test names, so two labels must still differ after
// their spaces and punctuation have turned into underscores.
struct FolderCase {
  const char* label;
  PathVariable row;
  std::function<void(FakeFacts&)> setUp;
  const char* expected;
};

// Supplies the Windows folder and no other folder. A case that adds no facts therefore runs down
// its chain to the last fallback, such as C:\WINDOWS\Media for the media folder.
FakeFacts BareSystem() {
  FakeFacts f;
  f.windows = "C:\\WINDOWS";
  return f;
}

// Where a case plants two sources, they hold different folders, so the expected text tells which
// one won. Fallbacks can pass through other rows: with no facts at all the application data ends
// at the common files folder, which itself ends at Common Files under c:\Program Files.
const FolderCase kFolderCases[] = {
    // Special folder first, then the registry, then the fallback.
    {"document special folder", PathVariable::kDocumentDir,
     [](FakeFacts& f) {
       f.special[tv::kCsidlPersonal] = "C:\\Users\\u\\Documents";
       f.SetShell(kUser, "Personal", "D:\\Other");
     },
     "C:\\Users\\u\\Documents"},
    {"document registry loses its backslash", PathVariable::kDocumentDir,
     [](FakeFacts& f) { f.SetShell(kUser, "Personal", "D:\\Docs\\"); }, "D:\\Docs"},
    {"registry drive root keeps its backslash", PathVariable::kDocumentDir,
     [](FakeFacts& f) { f.SetShell(kUser, "Personal", "E:\\"); }, "E:\\"},
    {"document fallback", PathVariable::kDocumentDir, [](FakeFacts&) {}, "c:\\My Documents"},
    {"all-users documents read under the machine", PathVariable::kDocumentAllDir,
     [](FakeFacts& f) {
       // The all-users row must read the machine's hive. This value sits under the user's hive,
       // and X:\wrong comes out if the resolver asks there.
       f.SetShell(kUser, "Common Documents", "X:\\wrong");
       f.SetShell(kAll, "Common Documents", "C:\\Users\\Public\\Documents");
     },
     "C:\\Users\\Public\\Documents"},
    {"all-users documents fall back to the user's", PathVariable::kDocumentAllDir,
     [](FakeFacts& f) { f.special[tv::kCsidlPersonal] = "C:\\Mine"; }, "C:\\Mine"},
    {"desktop fallback under Windows", PathVariable::kDesktopAllDir, [](FakeFacts&) {}, "C:\\WINDOWS\\Desktop"},
    {"favorites fallback", PathVariable::kFavoritesAllDir, [](FakeFacts&) {}, "C:\\WINDOWS\\Favorites"},
    {"fonts from the user's Shell Folders", PathVariable::kFontDir,
     [](FakeFacts& f) { f.SetShell(kUser, "Fonts", "C:\\WINDOWS\\Fonts\\"); }, "C:\\WINDOWS\\Fonts"},
    {"media from CurrentVersion", PathVariable::kMediaDir,
     [](FakeFacts& f) { f.SetCurrentVersion("MediaPath", "C:\\Media\\"); }, "C:\\Media"},
    {"media fallback", PathVariable::kMediaDir, [](FakeFacts&) {}, "C:\\WINDOWS\\Media"},
    {"program files from CurrentVersion", PathVariable::kProgramsDir,
     [](FakeFacts& f) { f.SetCurrentVersion("ProgramFilesDir", "C:\\Program Files (x86)"); },
     "C:\\Program Files (x86)"},
    {"program files fallback", PathVariable::kProgramsDir, [](FakeFacts&) {}, "c:\\Program Files"},
    {"common files from the special folder", PathVariable::kCommonDir,
     [](FakeFacts& f) {
       f.special[tv::kCsidlProgramFilesCommon] = "C:\\PF\\Common";
       f.special[tv::kCsidlProgramFilesCommonX86] = "C:\\PF86\\Common";
     },
     "C:\\PF\\Common"},
    {"common files fallback under Program Files", PathVariable::kCommonDir,
     [](FakeFacts& f) { f.special[tv::kCsidlProgramFiles] = "C:\\PF"; }, "C:\\PF\\Common Files"},
    {"application data falls back to Common Files", PathVariable::kAppDataDir,
     [](FakeFacts& f) { f.SetCurrentVersion("CommonFilesDir", "C:\\CF"); }, "C:\\CF"},
    {"all-users application data", PathVariable::kAppDataAllDir,
     [](FakeFacts& f) { f.SetShell(kAll, "Common AppData", "C:\\ProgramData"); }, "C:\\ProgramData"},
    {"application data fully missing", PathVariable::kAppDataAllDir, [](FakeFacts&) {},
     "c:\\Program Files\\Common Files"},
    // The all-users start menu from the parents of "Common Startup".
    {"all-users programs from Common Startup", PathVariable::kSMProgramsAllDir,
     [](FakeFacts& f) { f.SetShell(kAll, "Common Startup", "C:\\PD\\Start Menu\\Programs\\Startup\\"); },
     "C:\\PD\\Start Menu\\Programs"},
    {"all-users start menu from Common Startup", PathVariable::kStartMenuAllDir,
     [](FakeFacts& f) { f.SetShell(kAll, "Common Startup", "C:\\PD\\Start Menu\\Programs\\Startup"); },
     "C:\\PD\\Start Menu"},
    {"Common Programs before Common Startup", PathVariable::kSMProgramsAllDir,
     [](FakeFacts& f) {
       // Common Programs is used as it stands. If the resolver derived the folder from Common
       // Startup instead, the result would be that value's parent, C:\PD\Programs.
       f.SetShell(kAll, "Common Programs", "C:\\CP");
       f.SetShell(kAll, "Common Startup", "C:\\PD\\Programs\\Startup");
     },
     "C:\\CP"},
    {"all-users programs fall back to the user's", PathVariable::kSMProgramsAllDir,
     [](FakeFacts& f) { f.special[tv::kCsidlPrograms] = "C:\\U\\Programs"; }, "C:\\U\\Programs"},
    {"start-up fallback chain", PathVariable::kStartupAllDir, [](FakeFacts&) {},
     "C:\\WINDOWS\\Start Menu\\Programs\\StartUp"},
    {"user programs under the user's start menu", PathVariable::kSMProgramsDir,
     [](FakeFacts& f) { f.SetShell(kUser, "Start Menu", "C:\\U\\SM"); }, "C:\\U\\SM\\Programs"},
    // System calls and their fallbacks.
    {"system folder", PathVariable::kSystemDir, [](FakeFacts& f) { f.system = "C:\\WINDOWS\\system32"; },
     "C:\\WINDOWS\\system32"},
    {"system folder fallback on NT", PathVariable::kSystemDir, [](FakeFacts&) {}, "C:\\WINDOWS\\System32"},
    {"system folder fallback on 9x", PathVariable::kSystemDir, [](FakeFacts& f) { f.nt = false; },
     "C:\\WINDOWS\\System"},
    {"temp loses one backslash", PathVariable::kTemp, [](FakeFacts& f) { f.temp = "C:\\Temp\\"; }, "C:\\Temp"},
    {"temp on a drive root", PathVariable::kTemp, [](FakeFacts& f) { f.temp = "D:\\"; }, "D:\\"},
    {"temp fallback", PathVariable::kTemp, [](FakeFacts&) {}, "c:\\temp"},
    {"windows folder", PathVariable::kWinDir, [](FakeFacts&) {}, "C:\\WINDOWS"},
    // Device folder: the first list element, %SystemRoot% replaced once.
    {"device path", PathVariable::kDeviceDir,
     [](FakeFacts& f) {
       // The text is cut at the first semicolon, leaving %SystemRoot%\inf, and the variable then
       // gives C:\WIN\inf. The environment's C:\WIN differs from the bare system's C:\WINDOWS, so
       // the result shows which of the two was used.
       f.SetCurrentVersion("DevicePath", "%SystemRoot%\\inf;C:\\Drivers");
       f.env["SYSTEMROOT"] = "C:\\WIN";
     },
     "C:\\WIN\\inf"},
    {"device path in other case", PathVariable::kDeviceDir,
     [](FakeFacts& f) {
       f.SetCurrentVersion("DevicePath", "%SYSTEMROOT%\\inf\\;x");
       f.env["SYSTEMROOT"] = "C:\\WIN";
     },
     "C:\\WIN\\inf"},
    {"device path without SystemRoot in the environment", PathVariable::kDeviceDir,
     [](FakeFacts& f) { f.SetCurrentVersion("DevicePath", "%SystemRoot%\\inf"); }, "%SystemRoot%\\inf"},
    {"device path with a failing expansion", PathVariable::kDeviceDir,
     [](FakeFacts& f) {
       // Here the variable has a value, but environmentFails makes the expansion fail. A
       // DevicePath that is present is then returned with its variable still in it; the
       // C:\WINDOWS\INF fallback is for a missing value.
       f.SetCurrentVersion("DevicePath", "%SystemRoot%\\inf");
       f.env["SYSTEMROOT"] = "C:\\WIN";
       f.environmentFails = true;
     },
     "%SystemRoot%\\inf"},
    {"device path missing", PathVariable::kDeviceDir, [](FakeFacts&) {}, "C:\\WINDOWS\\INF"},
    // Web server root: its parent.
    {"inetpub fallback", PathVariable::kInetpub, [](FakeFacts&) {}, "c:\\Inetpub"},
    {"inetpub from the registry, expanded", PathVariable::kInetpub,
     [](FakeFacts& f) {
       // The value names the web root, and the row wants the folder above it. It expands to
       // D:\inetpub\wwwroot\, and the closing backslash may not count as the last separator:
       // cutting there would give D:\inetpub\wwwroot instead of D:\inetpub. For E:\www the parent
       // is the drive root, which keeps its backslash.
       f.registry[FakeFacts::Key(kAll, tv::kWebServerKey, tv::kWebRootValue)] = "%SystemDrive%\\inetpub\\wwwroot\\";
       f.env["SYSTEMDRIVE"] = "D:";
     },
     "D:\\inetpub"},
    {"inetpub root on a drive", PathVariable::kInetpub,
     [](FakeFacts& f) { f.registry[FakeFacts::Key(kAll, tv::kWebServerKey, tv::kWebRootValue)] = "E:\\www"; }, "E:\\"},
};

class FolderChains : public ::testing::TestWithParam<FolderCase> {};

// Resolves one row through both wide entry points. ValueW also serves rows that are not folders;
// for these rows it must agree with FolderW.
TEST_P(FolderChains, Resolve) {
  FakeFacts facts = BareSystem();
  GetParam().setUp(facts);
  tv::PathVariableState state;
  tv::PathResolver resolver(facts, state);
  EXPECT_EQ(U8(resolver.ValueW(GetParam().row)), GetParam().expected);
  EXPECT_EQ(U8(resolver.FolderW(GetParam().row)), GetParam().expected);
}

// The lambda names each case after its label, so that a failure tells which chain broke.
// googletest accepts only letters, digits and underscores in such a name.
INSTANTIATE_TEST_SUITE_P(Cases, FolderChains, ::testing::ValuesIn(kFolderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) {
                           std::string name;
                           for (const char* p = info.param.label; *p; ++p) {
                             // For example, "all-users start menu from Common Startup" becomes
                             // all_users_start_menu_from_Common_Startup. The cast keeps a byte
                             // above 0x7F from reaching the check as a negative number where char
                             // is signed.
                             name += tv::IsIdentifierChar(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

TEST(FolderResolvers, EveryFolderResolvesWithoutSpecialFoldersOrRegistry) {
  // A system without SHGetSpecialFolderPathW and without the registry
  // values still gives every folder row a value.
  FakeFacts facts = BareSystem();
  tv::PathVariableState state;
  tv::PathResolver resolver(facts, state);
  // Unlike kFolderCases, this list also holds kDesktopDir, kFavoritesDir, kStartMenuDir and
  // kStartupDir. A new folder row has to be added here by hand to be covered.
  const PathVariable folders[] = {
      PathVariable::kAppDataAllDir,  PathVariable::kAppDataDir,      PathVariable::kCommonDir,
      PathVariable::kDesktopAllDir,  PathVariable::kDesktopDir,      PathVariable::kDeviceDir,
      PathVariable::kDocumentAllDir, PathVariable::kDocumentDir,     PathVariable::kFavoritesAllDir,
      PathVariable::kFavoritesDir,   PathVariable::kFontDir,         PathVariable::kInetpub,
      PathVariable::kMediaDir,       PathVariable::kProgramsDir,     PathVariable::kSMProgramsAllDir,
      PathVariable::kSMProgramsDir,  PathVariable::kStartMenuAllDir, PathVariable::kStartMenuDir,
      PathVariable::kStartupAllDir,  PathVariable::kStartupDir,      PathVariable::kSystemDir,
      PathVariable::kTemp,           PathVariable::kWinDir};
  for (PathVariable row : folders) {
    std::string folder = U8(resolver.FolderW(row));
    // The enum's value is the index into kPathVariableRows, so the names in these messages are
    // right as long as the table keeps the enum's order.
    EXPECT_FALSE(folder.empty()) << tv::kPathVariableRows[int(row)].name;
    EXPECT_NE(folder.back(), '\\') << tv::kPathVariableRows[int(row)].name;
  }
}

// The argument chooses which of the two special folders is asked first. Both are present to begin
// with, and different, so each call shows its own order.
TEST(FolderResolvers, CommonFilesAsksForThe32BitFolderFirstOnRequest) {
  FakeFacts facts = BareSystem();
  facts.special[tv::kCsidlProgramFilesCommon] = "C:\\Program Files\\Common Files";
  facts.special[tv::kCsidlProgramFilesCommonX86] = "C:\\Program Files (x86)\\Common Files";
  tv::PathVariableState state;
  tv::PathResolver resolver(facts, state);
  EXPECT_EQ(U8(resolver.CommonFilesW(true)), "C:\\Program Files (x86)\\Common Files");
  EXPECT_EQ(U8(resolver.CommonFilesW(false)), "C:\\Program Files\\Common Files");
  // The resolver already exists, yet the next call must see the change, so it may not keep an
  // earlier answer. With the 32-bit folder gone, the request falls through to the plain one.
  facts.special.erase(tv::kCsidlProgramFilesCommonX86);
  EXPECT_EQ(U8(resolver.CommonFilesW(true)), "C:\\Program Files\\Common Files");
}

// ---- Rows of the installation state and the installer's file -------------

struct StateCase {
  // Like FolderCase, but setUp can also fill the installation state. One text can stand for the
  // 8-bit and the wide value because an ASCII text has the same characters in both and needs no
  // marker.
  const char* label;
  PathVariable row;
  std::function<void(tv::PathVariableState&, FakeFacts&)> setUp;
  const char* expected;  // both forms (ASCII cases)
};

// The cases fill the 8-bit fields of the state and leave the wide ones to CompleteTextForms. The
// two drive rows differ in form: the install drive of d:\Apps\Demo is D: with a colon, the
// installer drive of e:\setup.exe is the bare letter E. A network path has no drive and gives an
// empty text, and so does a version part that the previous version lacks.
const StateCase kStateCases[] = {
    {"install drive", PathVariable::kInstallDrive,
     [](tv::PathVariableState& s, FakeFacts&) { s.installFolder = "d:\\Apps\\Demo"; }, "D:"},
    {"install drive of a UNC folder", PathVariable::kInstallDrive,
     [](tv::PathVariableState& s, FakeFacts&) { s.installFolder = "\\\\server\\share\\Demo"; }, ""},
    {"install drive without a folder", PathVariable::kInstallDrive, [](tv::PathVariableState&, FakeFacts&) {}, ""},
    {"old version of one number", PathVariable::kOldVersionMajor,
     [](tv::PathVariableState& s, FakeFacts&) { s.previousVersion = "7"; }, "7"},
    {"minor part missing", PathVariable::kOldVersionMinor,
     [](tv::PathVariableState& s, FakeFacts&) { s.previousVersion = "7"; }, ""},
    {"minor part", PathVariable::kOldVersionMinor,
     [](tv::PathVariableState& s, FakeFacts&) { s.previousVersion = "7.12.3"; }, "12"},
    {"no earlier installation", PathVariable::kOldVersionMajor, [](tv::PathVariableState&, FakeFacts&) {}, ""},
    {"installer folder", PathVariable::kInstallerDir,
     [](tv::PathVariableState&, FakeFacts& f) { f.installer = "E:\\Downloads\\setup.exe"; }, "E:\\Downloads"},
    {"installer folder at a root", PathVariable::kInstallerDir,
     [](tv::PathVariableState&, FakeFacts& f) { f.installer = "E:\\setup.exe"; }, "E:\\"},
    {"installer drive", PathVariable::kInstallerDrive,
     [](tv::PathVariableState&, FakeFacts& f) { f.installer = "e:\\setup.exe"; }, "E"},
    {"installer drive on a share", PathVariable::kInstallerDrive,
     [](tv::PathVariableState&, FakeFacts& f) { f.installer = "\\\\srv\\dl\\setup.exe"; }, ""},
    {"installer file name", PathVariable::kInstallerFilename,
     [](tv::PathVariableState&, FakeFacts& f) { f.installer = "E:\\Downloads\\setup.exe"; }, "setup.exe"},
    {"installer file path", PathVariable::kInstallerFilepath,
     [](tv::PathVariableState&, FakeFacts& f) { f.installer = "E:\\Downloads\\setup.exe"; },
     "E:\\Downloads\\setup.exe"},
    {"boot drive", PathVariable::kBootDrive,
     [](tv::PathVariableState&, FakeFacts& f) {
       f.registry[FakeFacts::Key(kAll, tv::kSetupKey, tv::kBootDirValue)] = "d:\\";
     },
     "D:"},
    {"boot drive missing", PathVariable::kBootDrive, [](tv::PathVariableState&, FakeFacts&) {}, "C:"},
    {"boot drive not a drive", PathVariable::kBootDrive,
     [](tv::PathVariableState&, FakeFacts& f) {
       // The first character is a digit and so no drive letter. The row then gives C:, the same as
       // for a missing value.
       f.registry[FakeFacts::Key(kAll, tv::kSetupKey, tv::kBootDirValue)] = "1:\\";
     },
     "C:"},
    {"bits on 64-bit Windows", PathVariable::kBits, [](tv::PathVariableState&, FakeFacts& f) { f.native64 = true; },
     "64"},
    {"bits on 32-bit Windows", PathVariable::kBits, [](tv::PathVariableState&, FakeFacts&) {}, "32"},
    {"start menu chosen for all users", PathVariable::kStartMenuChosen,
     [](tv::PathVariableState& s, FakeFacts& f) {
       // The mode picks the Programs folder, and startMenuName is joined to it with a backslash.
       // Both folders are planted, so taking the user's one would show as C:\Me\Programs\Demo
       // Tools.
       s.shortcutMode = tv::kShortcutsForAllUsers;
       s.startMenuName = "Demo Tools";
       f.special[tv::kCsidlCommonPrograms] = "C:\\All\\Programs";
       f.special[tv::kCsidlPrograms] = "C:\\Me\\Programs";
     },
     "C:\\All\\Programs\\Demo Tools"},
    {"start menu chosen for the user", PathVariable::kStartMenuChosen,
     [](tv::PathVariableState& s, FakeFacts& f) {
       s.shortcutMode = 0;
       s.startMenuName = "Demo Tools";
       f.special[tv::kCsidlCommonPrograms] = "C:\\All\\Programs";
       f.special[tv::kCsidlPrograms] = "C:\\Me\\Programs";
     },
     "C:\\Me\\Programs\\Demo Tools"},
    {"shared folder", PathVariable::kSharedDir,
     [](tv::PathVariableState& s, FakeFacts&) { s.sharedFolder = "C:\\Shared"; }, "C:\\Shared"},
    {"uninstall folder", PathVariable::kUninstallDir,
     [](tv::PathVariableState& s, FakeFacts&) { s.uninstallFolder = "C:\\Demo\\Uninstall"; }, "C:\\Demo\\Uninstall"},
};

class StateRows : public ::testing::TestWithParam<StateCase> {};

TEST_P(StateRows, BothForms) {
  FakeFacts facts = BareSystem();
  tv::PathVariableState state;
  GetParam().setUp(state, facts);
  // The cases write 8-bit fields only, so without this step installFolderW and its like stay empty
  // and the wide check below fails. It has to run after setUp, as it fills what is missing at that
  // moment.
  tv::CompleteTextForms(state);
  tv::PathResolver resolver(facts, state);
  EXPECT_EQ(Bytes(resolver.Value(GetParam().row)), GetParam().expected);
  EXPECT_EQ(U8(resolver.ValueW(GetParam().row)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, StateRows, ::testing::ValuesIn(kStateCases),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                           std::string name;
                           for (const char* p = info.param.label; *p; ++p) {
                             name += tv::IsIdentifierChar(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

// ---- The 8-bit companions --------------------------------------------------

TEST(FolderResolvers8Bit, WideFoldersTakeTheMarkedFormUnlessAscii) {
  FakeFacts facts = BareSystem();
  // The fakes take UTF-8, so the two bytes C3 A9 are one letter. Although code page 1252 has that
  // letter, the value comes out marked: a bar, then the folder in UTF-8.
  facts.special[tv::kCsidlDesktopDirectory] = "C:\\Users\\Jos\xC3\xA9\\Desktop";  // é: in code page 1252
  facts.special[tv::kCsidlFonts] = "C:\\WINDOWS\\Fonts";
  tv::PathVariableState state;
  tv::PathResolver resolver(facts, state);
  // Folders from wide sources are converted without a code page.
  EXPECT_EQ(Bytes(resolver.Value(PathVariable::kDesktopDir)), "|C:\\Users\\Jos\xC3\xA9\\Desktop");
  EXPECT_EQ(Bytes(resolver.Value(PathVariable::kFontDir)), "C:\\WINDOWS\\Fonts");
}

// The counterpart of the test above: these values use the code page where it holds the text and
// take the marked form where a character does not fit. The temp folder's C3 A9 comes out as the
// single byte E9.
TEST(FolderResolvers8Bit, SystemCallFoldersAreAnsiWhereTheCodePageHoldsThem) {
  FakeFacts facts = BareSystem();
  facts.temp = "C:\\Users\\Jos\xC3\xA9\\Temp\\";  // é fits code page 1252
  facts.installer = "C:\\\xD0\x96\\setup.exe";    // Ж does not
  facts.system = "C:\\WINDOWS\\system32";
  tv::PathVariableState state;
  tv::PathResolver resolver(facts, state);
  EXPECT_EQ(Bytes(resolver.Value(PathVariable::kTemp)), "C:\\Users\\Jos\xE9\\Temp");
  EXPECT_EQ(Bytes(resolver.Value(PathVariable::kInstallerFilepath)), "|C:\\\xD0\x96\\setup.exe");
  EXPECT_EQ(Bytes(resolver.Value(PathVariable::kInstallerDir)), "|C:\\\xD0\x96");
  // Cut from a marked path, the file name is ASCII by itself and so carries no bar. The choice of
  // form is made for each value by its own text.
  EXPECT_EQ(Bytes(resolver.Value(PathVariable::kInstallerFilename)), "setup.exe");
  EXPECT_EQ(Bytes(resolver.Value(PathVariable::kInstallerDrive)), "C");
  EXPECT_EQ(Bytes(resolver.Value(PathVariable::kSystemDir)), "C:\\WINDOWS\\system32");
}

// A marked folder begins with a bar, so its drive letter is the second character. Looking for the
// letter at the very start would find the bar instead.
TEST(FolderResolvers8Bit, InstallDriveSkipsTheMarker) {
  FakeFacts facts = BareSystem();
  tv::PathVariableState state;
  state.installFolder = "|e:\\\xC3\xB6l";
  tv::CompleteTextForms(state);
  tv::PathResolver resolver(facts, state);
  EXPECT_EQ(Bytes(resolver.Value(PathVariable::kInstallDrive)), "E:");
  EXPECT_EQ(U8(resolver.ValueW(PathVariable::kInstallDrive)), "E:");
  // The wide form has no marker: the bar is dropped and the rest decoded from UTF-8, so C3 B6
  // becomes one letter.
  EXPECT_EQ(U8(state.installFolderW), "e:\\\xC3\xB6l");
}

// Covers the four situations of a pair of forms: the 8-bit one alone, the wide one alone, both,
// and neither.
TEST(PathVariableStateForms, CompleteTextFormsFillsOnlyMissingForms) {
  tv::PathVariableState state;
  state.productName = "Caf\xE9";                  // code page 1252
  // The euro sign is in code page 1252, at 0x80, so the 8-bit form is a plain text without the
  // bar.
  state.productVersionW = W("2.0 \xE2\x82\xAC");  // "2.0 €"
  state.installFolder = "C:\\A";
  state.installFolderW = W("C:\\B");  // both given: both kept
  tv::CompleteTextForms(state);
  EXPECT_EQ(U8(state.productNameW), "Caf\xC3\xA9");
  EXPECT_EQ(Bytes(state.productVersion), "2.0 \x80");
  EXPECT_EQ(Bytes(state.installFolder), "C:\\A");
  EXPECT_EQ(U8(state.installFolderW), "C:\\B");
  EXPECT_TRUE(state.previousVersion.IsEmpty());
  EXPECT_TRUE(state.previousVersionW.IsEmpty());
}

TEST(PathResolverExpansion, ATextThroughTheWholeResolver) {
  FakeFacts facts = BareSystem();
  facts.special[tv::kCsidlProgramFiles] = "C:\\Program Files (x86)";
  facts.env["USERNAME"] = "tester";
  tv::PathVariableState state;
  state.productName = "Demo";
  state.installFolder = "C:\\Program Files (x86)\\Demo";
  tv::CompleteTextForms(state);
  tv::PathResolver resolver(facts, state);
  // The parts become C:\Program Files (x86) from the special folder, Demo from the state, tester
  // from the environment and C: cut from the install folder. The backslashes between them are
  // ordinary text.
  tv::String text("%ProgramsDir%\\%ProductName%\\%USERNAME%\\%InstallDrive%");
  tv::ExpandPathVariables(text, resolver);
  EXPECT_EQ(Bytes(text), "C:\\Program Files (x86)\\Demo\\tester\\C:");
  tv::String wide = W("%WinDir%\\%Temp%");
  tv::ExpandPathVariablesW(wide, resolver);
  // No temp folder is planted, so %Temp% gives its fallback c:\temp. It is inserted whole after
  // the first backslash; the expansion does not join or tidy paths.
  EXPECT_EQ(U8(wide), "C:\\WINDOWS\\c:\\temp");
}

}  // namespace
