// The earlier installation as the real registry of the Wine prefix holds it:
// the product's Uninstall key, the previous location value and its deletion,
// and the folder test that decides whether it is present.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "file/ScratchFolder.h"
#include "install/EarlierInstall.h"
#include "lib/registry/RegistryKey.h"

namespace tv {
namespace {

constexpr char kProductKey[] = "Tolvarine Sequence Test";
// TearDown deletes this key by its last part, written there as a literal, so a rename must be made
// in both places or the key stays in the prefix.
constexpr char kLocationKey[] = "SOFTWARE\\Tolvarine Sequence Test";

// Casts each wide character to a char, which keeps ASCII text only, so the comparisons hold as
// long as the scratch path is ASCII.
std::string Narrow(const std::wstring& wide) { return std::string(wide.begin(), wide.end()); }

class EarlierRegistryTest : public ::testing::Test {
 protected:
  // gtest runs this after a failed assertion too, so keys written by a test that stopped early
  // still go and cannot make the next test see an installation.
  void TearDown() override {
    RegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, kUninstallKeyPath, kRegOpenExisting, kRegAccessFull) != kRegOpenFailed) {
      key.DeleteKey(kProductKey);
    }
    RegistryKey software;
    if (software.Open(HKEY_LOCAL_MACHINE, "SOFTWARE", kRegOpenExisting, kRegAccessFull) != kRegOpenFailed) {
      software.DeleteKey("Tolvarine Sequence Test");
    }
  }

  // A failed ASSERT returns from this helper alone; the calling test records the failure and runs
  // on.
  static void WriteProductValue(const char* name, const std::string& value) {
    RegistryKey key;
    String subkey(kUninstallKeyPath);
    subkey.Append('\\');
    subkey.Append(kProductKey);
    ASSERT_NE(key.Open(HKEY_LOCAL_MACHINE, subkey, 0, kRegAccessFull), kRegOpenFailed);
    ASSERT_TRUE(key.WriteText(name, value.c_str()));
  }

  static void WriteLocationValue(const std::string& folder) {
    RegistryKey key;
    ASSERT_NE(key.Open(HKEY_LOCAL_MACHINE, kLocationKey, 0, kRegAccessFull), kRegOpenFailed);
    ASSERT_TRUE(key.WriteText("Folder", folder.c_str()));
  }

  // A missing key and a missing value both count as no value.
  static bool LocationValueExists() {
    RegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, kLocationKey, kRegOpenExisting, kRegAccessRead) == kRegOpenFailed) return false;
    return key.ValueExists("Folder");
  }

  tvtest::ScratchFolder folder_{L"earlier"};
};

TEST_F(EarlierRegistryTest, ReadsTheProductKeyAndTestsTheFolder) {
  const std::string folder = Narrow(folder_.Path());
  WriteProductValue("InstallLocation", folder);
  WriteProductValue("DisplayVersion", "2.5");
  WriteProductValue("SharedFiles", "a.dll");
  WriteProductValue("NoDowngradeBelow", "2.0");
  const EarlierInstallation earlier = ReadEarlierInstallation(kProductKey, String(), false);
  EXPECT_TRUE(earlier.present);
  EXPECT_STREQ(earlier.folder.c_str(), folder.c_str());
  EXPECT_STREQ(earlier.version.c_str(), "2.5");
  EXPECT_STREQ(earlier.sharedFiles.c_str(), "a.dll");
  EXPECT_STREQ(ReadUninstallValue(kProductKey, uninstallvalue::kNoDowngradeBelow).c_str(), "2.0");
}

TEST_F(EarlierRegistryTest, AMissingFolderIsNoEarlierInstallation) {
  WriteProductValue("InstallLocation", Narrow(folder_.Path()) + "\\gone");
  const EarlierInstallation earlier = ReadEarlierInstallation(kProductKey, String(), false);
  EXPECT_FALSE(earlier.present);
  // The folder read from the registry is handed back even though it is gone from disk, so callers
  // must ask present and not whether folder is empty.
  EXPECT_FALSE(earlier.folder.IsEmpty());
}

TEST_F(EarlierRegistryTest, NoKeyIsNoEarlierInstallation) {
  const EarlierInstallation earlier = ReadEarlierInstallation("No Such Product Key", String(), false);
  EXPECT_FALSE(earlier.present);
  EXPECT_TRUE(earlier.folder.IsEmpty());
  EXPECT_TRUE(ReadUninstallValue("No Such Product Key", uninstallvalue::kDisplayVersion).IsEmpty());
}

TEST_F(EarlierRegistryTest, PreviousLocationValueStandsInForAnEmptyLocation) {
  const std::string folder = Narrow(folder_.Path());
  // Writes a version but no InstallLocation, so the product's key exists and only its location is
  // empty.
  WriteProductValue("DisplayVersion", "1.0");
  WriteLocationValue(folder);
  // The last part is the value's name, the rest its key: this is the "Folder" value
  // WriteLocationValue puts under kLocationKey.
  const String valuePath = "HKLM\\SOFTWARE\\Tolvarine Sequence Test\\Folder";
  EarlierInstallation earlier = ReadEarlierInstallation(kProductKey, valuePath, false);
  EXPECT_TRUE(earlier.present);
  EXPECT_STREQ(earlier.folder.c_str(), folder.c_str());
  // The second read needs the value still there, so a read without the option must leave it alone.
  EXPECT_TRUE(LocationValueExists());
  // With the product option that asks for it, the value goes once read.
  earlier = ReadEarlierInstallation(kProductKey, valuePath, true);
  // Still present although the value is now gone, because the location is read before the
  // deletion.
  EXPECT_TRUE(earlier.present);
  EXPECT_FALSE(LocationValueExists());
}

}  // namespace
}  // namespace tv
