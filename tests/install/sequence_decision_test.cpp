// The pure decisions of the installation sequence: install type, downgrade
// limit, batches, progress, the Windows checks and the texts they show.
#include <gtest/gtest.h>

#include <string>

#include "install/EarlierInstall.h"
#include "install/InstallType.h"
#include "install/SequenceChecks.h"
#include "install/SequenceFolders.h"
#include "install/SequenceText.h"
#include "install/Status.h"
#include "lib/text/WideText.h"
#include "payload/VersionText.h"
#include "payload/PayloadFormat.h"

namespace tv {
namespace {

// One row: whether versions are compared at all, the earlier and the current version text, and the
// type that must result.
struct TypeCase {
  bool compare;
  const char* earlier;
  const char* current;
  InstallType expected;
};

// Version parts compare as numbers, so 1.9 to 1.10 is an upgrade, and a letter suffix decides
// between equal numbers. An empty text on either side, or comparison switched off, gives the
// generic type.
TEST(InstallTypeTest, FollowsTheVersionsOnlyWhenTheyAreCompared) {
  const TypeCase cases[] = {
      {true, "1.0", "1.0", InstallType::kReinstall}, {true, "1.0", "1.1", InstallType::kUpgrade},
      {true, "1.9", "1.10", InstallType::kUpgrade},  {true, "2.0", "1.5", InstallType::kDowngrade},
      {true, "1.2a", "1.2b", InstallType::kUpgrade}, {true, "", "1.0", InstallType::kGeneric},
      {true, "1.0", "", InstallType::kGeneric},      {false, "1.0", "2.0", InstallType::kGeneric},
  };
  for (const TypeCase& c : cases) {
    EXPECT_EQ(DecideInstallType(c.compare, c.earlier, c.current, CompareVersionTexts), c.expected)
        << c.earlier << " -> " << c.current;
  }
}

// Pins the numeric values, so inserting or reordering an enumerator fails here instead of silently
// selecting a different text.
TEST(InstallTypeTest, TypeNumbersAreTheQuestionTexts) {
  EXPECT_EQ(static_cast<int>(InstallType::kGeneric), 3);
  EXPECT_EQ(static_cast<int>(InstallType::kReinstall), 4);
  EXPECT_EQ(static_cast<int>(InstallType::kUpgrade), 5);
  EXPECT_EQ(static_cast<int>(InstallType::kDowngrade), 6);
}

// The version comes first, the limit second. An equal version passes, an empty limit refuses
// nothing, and an empty version counts as below a limit that is set.
TEST(InstallTypeTest, DowngradeLimitRefusesOnlyBelowIt) {
  EXPECT_FALSE(RefusedByDowngradeLimit("2.0", "2.0", CompareVersionTexts));
  EXPECT_TRUE(RefusedByDowngradeLimit("1.9", "2.0", CompareVersionTexts));
  EXPECT_FALSE(RefusedByDowngradeLimit("2.1", "2.0", CompareVersionTexts));
  EXPECT_FALSE(RefusedByDowngradeLimit("1.0", "", CompareVersionTexts));
  EXPECT_TRUE(RefusedByDowngradeLimit("", "2.0", CompareVersionTexts));
  EXPECT_FALSE(RefusedByDowngradeLimit("", "", CompareVersionTexts));
}

// An empty limit means the opposite here: the answer is yes for the tested version, whereas an
// empty downgrade limit refuses nothing. With a limit set, both apply strictly below it, so an
// equal version gives no.
TEST(InstallTypeTest, MustUninstallAndUpgradeQuestionTakeAnEmptyVersionAsAlways) {
  EXPECT_TRUE(MustUninstallFirst("1.0", "", CompareVersionTexts));
  EXPECT_TRUE(MustUninstallFirst("1.0", "2.0", CompareVersionTexts));
  EXPECT_FALSE(MustUninstallFirst("2.0", "2.0", CompareVersionTexts));
  EXPECT_TRUE(AsksUpgradeQuestion("1.0", "", CompareVersionTexts));
  EXPECT_TRUE(AsksUpgradeQuestion("1.0", "1.5", CompareVersionTexts));
  EXPECT_FALSE(AsksUpgradeQuestion("1.5", "1.5", CompareVersionTexts));
}

// The batches chosen (upgrade, reinstall) for an installation type, an
// earlier installation and the reinstall-only option; unnamed ones are false.
struct BatchCase {
  InstallType type;
  bool earlier = false;
  bool onlyForReinstall = false;
  bool upgrade = false;
  bool reinstall = false;
};

// In these rows the upgrade batch runs for an upgrade alone. The reinstall batch needs an earlier
// installation; with the reinstall-only option it also needs the reinstall type, so an upgrade
// then runs just its own batch.
TEST(InstallTypeTest, BatchesBeforeTheFiles) {
  const BatchCase cases[] = {
      {.type = InstallType::kReinstall, .earlier = true, .onlyForReinstall = true, .reinstall = true},
      {.type = InstallType::kReinstall, .earlier = true, .reinstall = true},
      {.type = InstallType::kUpgrade, .earlier = true, .upgrade = true, .reinstall = true},
      {.type = InstallType::kUpgrade, .earlier = true, .onlyForReinstall = true, .upgrade = true},
      {.type = InstallType::kGeneric, .earlier = true, .onlyForReinstall = true},
      {.type = InstallType::kGeneric, .earlier = true, .reinstall = true},
      {.type = InstallType::kGeneric},
      {.type = InstallType::kDowngrade, .earlier = true, .onlyForReinstall = true},
  };
  for (const BatchCase& c : cases) {
    const BatchChoice choice = BatchesBeforeFiles(c.type, c.earlier, c.onlyForReinstall);
    // The message prints type, earlier and the option as digits, which identifies the failing row.
    EXPECT_EQ(choice.upgrade, c.upgrade) << static_cast<int>(c.type) << c.earlier << c.onlyForReinstall;
    EXPECT_EQ(choice.reinstall, c.reinstall) << static_cast<int>(c.type) << c.earlier << c.onlyForReinstall;
  }
}

// Defaults to a 32-bit workstation, so a row names the product type and native64 only where they
// decide the result.
VersionFacts Facts(uint32_t platform, uint32_t major, uint32_t minor, uint8_t productType = kProductWorkstation,
                   bool native64 = false) {
  VersionFacts v;
  v.platform = platform;
  v.major = major;
  v.minor = minor;
  v.productType = productType;
  v.native64 = native64;
  return v;
}

struct KindCase {
  VersionFacts facts;
  int kind;
};

// Major and minor alone are not enough: 6.1 is Windows 7 on a workstation and Server 2008 R2 on a
// server, and 5.2 on a 64-bit workstation counts as XP. Systems without a row, such as NT 3.51,
// give -1.
TEST(WindowsKindTest, OneBitPerRowOfTheSystemNames) {
  using namespace WindowsKindBit;
  // 3 is the product type that Windows reports for a server that is not a domain controller.
  const uint8_t server = 3;
  const KindCase cases[] = {
      {Facts(kPlatformWindows9x, 4, 0), k95},
      {Facts(kPlatformWindows9x, 4, 10), k98},
      {Facts(kPlatformWindows9x, 4, 90), kMe},
      {Facts(kPlatformNT, 4, 0), kNt4},
      {Facts(kPlatformNT, 5, 0), k2000},
      {Facts(kPlatformNT, 5, 1), kXp},
      {Facts(kPlatformNT, 5, 2, kProductWorkstation, true), kXp},
      {Facts(kPlatformNT, 5, 2, server), kServer2003},
      {Facts(kPlatformNT, 6, 0), kVista},
      {Facts(kPlatformNT, 6, 0, server), kServer2008},
      {Facts(kPlatformNT, 6, 1), k7},
      {Facts(kPlatformNT, 6, 1, server), kServer2008R2},
      {Facts(kPlatformNT, 6, 2), k8},
      {Facts(kPlatformNT, 6, 2, server), kServer2012},
      {Facts(kPlatformNT, 6, 3), k81},
      {Facts(kPlatformNT, 6, 3, server), kServer2012R2},
      {Facts(kPlatformNT, 10, 0), k10},
      {Facts(kPlatformNT, 10, 0, server), kServer2016},
      {Facts(kPlatformNT, 3, 51), -1},
      {Facts(kPlatformWin32s, 3, 1), -1},
  };
  for (const KindCase& c : cases) {
    EXPECT_EQ(WindowsKindOf(c.facts), c.kind) << c.facts.platform << " " << c.facts.major << "." << c.facts.minor;
  }
}

// The kind is a bit position in the mask: a set bit excludes that one system, whatever the other
// bits say.
TEST(WindowsKindTest, ExcludedMaskChecksOnlyTheRunningKind) {
  const VersionFacts seven = Facts(kPlatformNT, 6, 1);
  EXPECT_TRUE(IsExcludedWindows(seven, 1u << WindowsKindBit::k7));
  // Every bit but the one for Windows 7, so nothing here applies to the running system.
  EXPECT_FALSE(IsExcludedWindows(seven, ~(1u << WindowsKindBit::k7)));
  // NT 3.51 has kind -1 and therefore no bit, so even a full mask does not exclude it.
  EXPECT_FALSE(IsExcludedWindows(Facts(kPlatformNT, 3, 51), 0xFFFFFFFFu));
}

// The first field that differs decides. 5.1 with build 9999 is satisfied by 6.1 despite the larger
// build, while 6.2 with build 0 is not. Equality down to the service pack is enough, and an
// all-zero minimum is met.
TEST(MinimumWindowsTest, ComparesTheFiveFieldsInOrder) {
  VersionFacts v = Facts(kPlatformNT, 6, 1);
  v.build = 7601;
  v.servicePackMajor = 1;
  struct Case {
    WindowsVersion minimum;
    bool below;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0}, false}, {{6, 1, 7601, 2, 1}, false}, {{6, 1, 7601, 2, 2}, true}, {{6, 1, 7602, 0, 0}, true},
      {{6, 2, 0, 0, 0}, true},  {{5, 1, 9999, 2, 3}, false}, {{6, 0, 0, 0, 0}, false},   {{10, 0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBelowMinimumWindows(v, c.minimum), c.below)
        << c.minimum.Major << "." << c.minimum.Minor << "." << c.minimum.Build << " sp" << c.minimum.ServicePack;
  }
}

// A build or service pack of 0 means that none is required and is left out of the text, so the
// first case shows just "6.1".
TEST(MinimumWindowsTest, TextNamesVersionBuildAndServicePack) {
  EXPECT_STREQ(MinimumWindowsText({6, 1, 0, 2, 0}).c_str(), "6.1");
  EXPECT_STREQ(MinimumWindowsText({5, 1, 2600, 2, 3}).c_str(), "5.1.2600 Service Pack 3");
}

// The value replaces a %s or %d as plain text and no format function is involved. "%%" therefore
// stays doubled, other sequences such as %n stay untouched, and a lone % at the end is harmless.
TEST(SequenceTextTest, PutsTheValueInWithoutFormatting) {
  const auto with = [](const wchar_t* text, const wchar_t* value) {
    return WideFromUtf16(WithValue(Utf16FromWide(text), Utf16FromWide(value)));
  };
  EXPECT_EQ(with(L"needs %s or later.", L"6.1"), L"needs 6.1 or later.");
  EXPECT_EQ(with(L"100%% sure: %s", L"x"), L"100%% sure: x");
  EXPECT_EQ(with(L"%n %x and %d", L"7"), L"%n %x and 7");
  EXPECT_EQ(with(L"no value", L"7"), L"no value");
  EXPECT_EQ(with(L"ends in %", L"7"), L"ends in %");
}

// Placeholders are replaced first and the fallback is applied to the result.
TEST(SequenceTextTest, StartMenuFolderDefaultsToTheProductWithPlaceholdersReplaced) {
  TextPlaceholders values;
  values.product = Utf16FromWide(L"Widget");
  values.os = Utf16FromWide(L"Windows 7");
  const auto folder = [&values](const wchar_t* script) {
    return WideFromUtf16(NewStartMenuFolder(Utf16FromWide(script), values));
  };
  EXPECT_EQ(folder(L"<product>\\Tools for <os>"), L"Widget\\Tools for Windows 7");
  // The description was left unset, so the replaced text is empty and the product name takes over,
  // just as for an empty script text below.
  EXPECT_EQ(folder(L"<description>"), L"Widget");
  EXPECT_EQ(folder(L""), L"Widget");
  EXPECT_EQ(folder(L"Fixed"), L"Fixed");
}

// The arguments are the start tick, the current tick and the minimum display time. 300 ms into 500
// leaves 200, and a time already exceeded gives 0 instead of wrapping to a huge wait.
TEST(StatusTimeTest, WaitsOnlyForWhatIsLeftAcrossATickWrap) {
  EXPECT_EQ(StatusWaitRemaining(1000, 1000, 500), 500u);
  EXPECT_EQ(StatusWaitRemaining(1000, 1300, 500), 200u);
  EXPECT_EQ(StatusWaitRemaining(1000, 1600, 500), 0u);
  // The tick counter wraps in between. Unsigned subtraction still gives 0x110, or 272 ms elapsed,
  // so 228 ms remain.
  EXPECT_EQ(StatusWaitRemaining(0xFFFFFF00u, 0x00000010u, 500), 500u - 0x110u);
  EXPECT_EQ(StatusWaitRemaining(1000, 1000, 0), 0u);
}

// The key keeps its root name, and what follows the last backslash is the value. The split is
// refused when there is no backslash, when the value name is empty or when nothing precedes the
// backslash.
TEST(EarlierInstallTest, SplitsAValuePathAtTheLastBackslash) {
  String key, value;
  ASSERT_TRUE(SplitValuePath("HKLM\\SOFTWARE\\Vendor\\Product\\Folder", key, value));
  EXPECT_STREQ(key.c_str(), "HKLM\\SOFTWARE\\Vendor\\Product");
  EXPECT_STREQ(value.c_str(), "Folder");
  EXPECT_FALSE(SplitValuePath("NoBackslash", key, value));
  EXPECT_FALSE(SplitValuePath("HKLM\\Key\\", key, value));
  EXPECT_FALSE(SplitValuePath("\\Value", key, value));
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

// Each base folder has a distinct path, so a result shows which one was chosen. The base, the
// inside name and the new-folder flag keep their defaults for the tests to change.
SharedFolderFacts BaseFacts() {
  SharedFolderFacts f;
  f.sharedPath = "Shared Stuff";
  f.publisher = "Maker";
  f.productName = "Product";
  f.installFolder = "C:\\Apps\\Product";
  f.appDataAllUsers = "C:\\ProgramData";
  f.commonFiles = "C:\\Program Files\\Common Files";
  f.commonFiles32 = "C:\\Program Files (x86)\\Common Files";
  return f;
}

// The default base is the common files folder; 1 selects the application data of all users and 2
// the 32-bit common files.
TEST(SharedFolderTest, NameUnderTheBaseTheScriptChooses) {
  SharedFolderFacts f = BaseFacts();
  EXPECT_EQ(SharedFolderPath(f), "C:\\Program Files\\Common Files\\Shared Stuff");
  f.base = 1;
  EXPECT_EQ(SharedFolderPath(f), "C:\\ProgramData\\Shared Stuff");
  f.base = 2;
  EXPECT_EQ(SharedFolderPath(f), "C:\\Program Files (x86)\\Common Files\\Shared Stuff");
}

// The order is shared path, publisher, product name. Each step is reached once the names before it
// are empty.
TEST(SharedFolderTest, EmptyNamesFallBackToPublisherThenProduct) {
  SharedFolderFacts f = BaseFacts();
  f.sharedPath = "";
  EXPECT_EQ(SharedFolderPath(f), "C:\\Program Files\\Common Files\\Maker");
  f.publisher = "";
  EXPECT_EQ(SharedFolderPath(f), "C:\\Program Files\\Common Files\\Product");
}

// The inside name takes effect only if the installation folder is new. For an existing folder it
// is ignored and the usual base is used.
TEST(SharedFolderTest, InsideANewInstallationFolderOnly) {
  SharedFolderFacts f = BaseFacts();
  f.insideName = "shared";
  EXPECT_EQ(SharedFolderPath(f), "C:\\Program Files\\Common Files\\Shared Stuff");
  f.installFolderIsNew = true;
  EXPECT_EQ(SharedFolderPath(f), "C:\\Apps\\Product\\shared");
}

// Without a base the installation folder itself is returned, with no "Shared Stuff" appended;
// joining the name to an empty base would give a path without a drive.
TEST(SharedFolderTest, MissingBaseLeavesTheInstallationFolder) {
  SharedFolderFacts f = BaseFacts();
  f.commonFiles = "";
  EXPECT_EQ(SharedFolderPath(f), "C:\\Apps\\Product");
}

}  // namespace
}  // namespace tv
