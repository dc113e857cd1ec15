// The steps that follow a written file at once, on the real registry and
// file system of the test prefix: fonts, MSI packages (built with wixl from
// tests/install/data/components) and control panel applets.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "file/ScratchFolder.h"
#include "install/ControlPanelApplet.h"
#include "install/FontRegistration.h"
#include "install/MsiPackage.h"
#include "lib/file/PathEncoding.h"
#include "lib/registry/OwnedKey.h"
#include "lib/system/ErrorText.h"
#include "lib/system/SystemFunctions.h"
#include "support/Paths.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"

namespace tv {
namespace {

using tvtest::ScratchFolder;

constexpr wchar_t kAppletKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cpls";
constexpr wchar_t kFontsKey[] = L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

String Fixture(const char* name) {
  return String(tvtest::HostPath(std::string(TV_BINARY_DIR) + "/tests/install/components/" + name).c_str());
}

String Eight(const std::wstring& path) { return EightBitPath(reinterpret_cast<const WChar*>(path.c_str())); }

// Gives "<absent>" when the value is missing or cannot be read as a string, which keeps that case
// apart from a value that is there but empty.
std::wstring ReadText(HKEY root, const wchar_t* key, const wchar_t* name) {
  wchar_t buffer[1024] = {};
  // One character is held back from the size, 2046 of the 2048 bytes, so the zeroed buffer ends in
  // a NUL whatever is read.
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  if (RegGetValueW(root, key, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) return L"<absent>";
  return buffer;
}

// Gives each test a scratch folder and an action log of its own. Log() is the running text,
// Summary() the failures gathered for the end; a step can write to the first without touching the
// second.
class ComponentsFiles : public ::testing::Test {
 protected:
  void SetUp() override { record_.log.Open(); }
  std::string Log() const { return record_.log.Text().c_str(); }
  std::string Summary() const { return record_.failures.c_str(); }

  ScratchFolder scratch_{L"components-files"};
  ActionLog record_;  // the run's, with its log open
};

// ---- Control panel applets ----------------------------------------------

TEST_F(ComponentsFiles, AppletsAreRegisteredUnderTheirNameOrFileNameOnlyWhereTheKeyExists) {
  const std::wstring applet = scratch_.Write(L"tvtest.cpl", "applet");
  const String target = Eight(applet);
  FileRecord named;
  named.kind = FileKind::kControlPanel;
  // The same letter shows up in three encodings: C3 A9 in the record's label, E9 in the log and in
  // the removal record, and U+00E9 in the name of the registry value.
  named.label = "Caf\xC3\xA9 Settings";  // UTF-8
  FileRecord unnamed;
  unnamed.kind = FileKind::kControlPanel;
  UninstallData uninstall;

  // Windows keeps the key; a system without it gets no applet key made up.
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kAppletKey);
  // Neither deletion is checked, since the key may not exist to begin with; what matters is that
  // it is gone before the first registration.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, kAppletKey);
  RegisterControlPanelApplet(named, target, uninstall, false, record_);
  const std::string missing = "Registering control panel applet \"Caf\xE9 Settings\"...FAILED!\r\n" +
                              std::string(SystemErrorText(ERROR_FILE_NOT_FOUND).c_str()) + "\r\n\r\n";
  EXPECT_EQ(Log(), missing);
  // A registration that failed leaves nothing for the uninstaller to undo.
  EXPECT_EQ(uninstall.registry.Count(), 0);

  OwnedKey key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAppletKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(), nullptr),
            ERROR_SUCCESS);
  key.Reset();
  // Opening the log again starts it empty, so the comparison below sees the two successful lines
  // without the earlier failure.
  record_.log.Open();
  RegisterControlPanelApplet(named, target, uninstall, false, record_);
  RegisterControlPanelApplet(unnamed, target, uninstall, false, record_);
  EXPECT_EQ(Log(),
            "Registering control panel applet \"Caf\xE9 Settings\"...OK\r\n"
            "Registering control panel applet \"tvtest.cpl\"...OK\r\n");
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kAppletKey, L"Caf\u00e9 Settings"), applet);
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kAppletKey, L"tvtest.cpl"), applet);
  ASSERT_EQ(uninstall.registry.Count(), 2);
  // A removal record is one path: a backslash, the short root name, the key, and the value name as
  // its last part. The records stand in the order of registration.
  EXPECT_STREQ(uninstall.registry[0].c_str(),
               "\\HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cpls\\Caf\xE9 Settings");
  EXPECT_STREQ(uninstall.registry[1].c_str(),
               "\\HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cpls\\tvtest.cpl");
  // The failures were not cleared when the log was reopened, so the empty summary also shows that
  // the failed applet was reported in the log alone.
  EXPECT_EQ(Summary(), "");
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, kAppletKey);
}

// ---- Fonts ----------------------------------------------------------------

TEST_F(ComponentsFiles, AFontIsListedUnderItsFaceNameByFileNameInTheFontsFolderElseByPath) {
  // No font files come with the test prefix; the listing is what is
  // checked here (a file that is no font adds no resource).
  FileRecord inFonts;
  inFonts.kind = FileKind::kFont;
  inFonts.name = "tvtest-face.ttf";
  inFonts.label = "Tolvarine Test Face \xE2\x84\xA2";  // UTF-8 trade mark sign
  const std::wstring elsewhere = scratch_.Write(L"tvtest-other.ttf", "no font");
  FileRecord outside = inFonts;
  outside.label = "Tolvarine Other Face";
  // This is not the folder the file lies in. The value expected below is the path handed to
  // RegisterFont, so the record's destination must not be what gets listed.
  outside.destination = "C:\\somewhere\\";

  // False means no font resource was added: the first file does not exist and the second holds
  // plain text. The registry entries are written all the same, as the checks below show.
  EXPECT_FALSE(RegisterFont(inFonts, "C:\\windows\\Fonts\\tvtest-face.ttf"));
  EXPECT_FALSE(RegisterFont(outside, Eight(elsewhere)));

  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kFontsKey, L"Tolvarine Test Face \u2122"), L"tvtest-face.ttf");
  EXPECT_EQ(ReadText(HKEY_LOCAL_MACHINE, kFontsKey, L"Tolvarine Other Face"), elsewhere);
  EXPECT_EQ(Log(), "");
  OwnedKey key;
  // The Fonts key belongs to the system, so the two values are taken out one by one and the key
  // itself stays.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kFontsKey, 0, KEY_SET_VALUE, key.Put()) == ERROR_SUCCESS) {
    RegDeleteValueW(key.Get(), L"Tolvarine Test Face \u2122");
    RegDeleteValueW(key.Get(), L"Tolvarine Other Face");
  }
}

// ---- MSI packages ---------------------------------------------------------

bool PackagesBuilt() {
  return GetFileAttributesA(Fixture("component_installs.msi").c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The level is passed in packageOption and comes back as the number after the comma in the removal
// record.
constexpr int32_t kUiNone = 2;  // INSTALLUILEVEL_NONE

TEST_F(ComponentsFiles, APackageThatInstallsIsRecordedForRemovalWhenItsRecordAsks) {
  if (!PackagesBuilt()) GTEST_SKIP() << "the MSI packages are not built (wixl missing?)";
  const String package = Fixture("component_installs.msi");
  FileRecord record;
  record.kind = FileKind::kMsiPackage;
  record.packageOption = kUiNone;
  // This flag decides whether the package enters uninstall.msi; the second half of the test
  // installs it again with the flags at 0.
  record.flags = FileFlag::kRemovePackageAtUninstall;
  UninstallData uninstall;

  InstallMsiPackage(record, package, uninstall, nullptr, record_);

  EXPECT_EQ(Log(), "Installing MSI package \"" + std::string(package.c_str()) + "\"...OK\r\n");
  EXPECT_EQ(Summary(), "");
  ASSERT_EQ(uninstall.msi.Count(), 1);
  // The record is the quoted package path, a comma and the UI level, here ",2", so that the
  // removal can run at the same level.
  EXPECT_EQ(std::string(uninstall.msi[0].c_str()), "\"" + std::string(package.c_str()) + "\",2");
  wchar_t programs[MAX_PATH] = {};
  GetEnvironmentVariableW(L"ProgramFiles", programs, MAX_PATH);
  const std::wstring payload = std::wstring(programs) + L"\\Tolvarine Test Package\\payload.txt";
  // The log line alone would not prove an installation, so the file the package carries must be on
  // disk too.
  EXPECT_NE(GetFileAttributesW(payload.c_str()), INVALID_FILE_ATTRIBUTES);

  // Without the flag the package stays when the product goes.
  record.flags = 0;
  // A fresh collection, because the first one already holds the record from the run with the flag.
  UninstallData kept;
  record_.log.Open();
  InstallMsiPackage(record, package, kept, nullptr, record_);
  EXPECT_EQ(Log(), "Installing MSI package \"" + std::string(package.c_str()) + "\"...OK\r\n");
  EXPECT_EQ(kept.msi.Count(), 0);

  // Removed again, so that the prefix is left as it was found.
  std::wstring packageW(reinterpret_cast<const wchar_t*>(WidePath(package).w_str()));
  // The UI level is set for the whole process, and it is set here so that the removal shows no
  // dialog. Installing the same package with REMOVE=ALL uninstalls it, and 0 is ERROR_SUCCESS.
  SystemFunction<SystemFn::kMsiSetInternalUI>()(INSTALLUILEVEL_NONE, nullptr);
  EXPECT_EQ(SystemFunction<SystemFn::kMsiInstallProductW>()(packageW.c_str(), L"REMOVE=ALL"), 0u);
}

TEST_F(ComponentsFiles, APackageThatFailsPutsItsWholeReportInTheFailureSummary) {
  if (!PackagesBuilt()) GTEST_SKIP() << "the MSI packages are not built (wixl missing?)";
  const String package = Fixture("component_refuses.msi");
  FileRecord record;
  record.kind = FileKind::kMsiPackage;
  record.packageOption = kUiNone;
  // The flag is set on purpose: the empty msi collection at the end then shows that the failure,
  // not a missing flag, kept the package out.
  record.flags = FileFlag::kRemovePackageAtUninstall;
  UninstallData uninstall;

  InstallMsiPackage(record, package, uninstall, nullptr, record_);

  // 1603 is Windows Installer's general code for a fatal error during installation. The same line,
  // with the system's text for the code, must appear in both the log and the summary.
  const std::string report = "Installing MSI package \"" + std::string(package.c_str()) +
                             "\"...FAILED code 1603: " + SystemErrorText(1603).c_str() + "\r\n";
  EXPECT_EQ(Log(), report);
  EXPECT_EQ(Summary(), report);
  EXPECT_EQ(uninstall.msi.Count(), 0);
}

}  // namespace
}  // namespace tv
