// The OS naming rules over versions that no single test machine can show.
#include <gtest/gtest.h>

#include "lib/system/VersionFacts.h"

namespace tv {
namespace {

// Feeds hand-built VersionFacts records to the naming function and the version predicates, so the
// results do not depend on the machine running the tests. Two builders make the NT and 9x records,
// and three more set the flags or platform that those two do not take; whatever a builder leaves
// alone keeps the default of VersionFacts. The name table drives a parameterized test with one run
// per row, while the predicate tests loop over tables of their own. Each row carries a label that
// a failure message prints.
VersionFacts Nt(uint32_t major, uint32_t minor, uint8_t productType, uint32_t productCode = 0, bool x64 = false,
                const char* servicePack = "", uint32_t suites = 0) {
  VersionFacts v;
  v.platform = kPlatformNT;
  v.major = major;
  v.minor = minor;
  v.productType = productType;
  v.productCode = productCode;
  v.native64 = x64;
  v.servicePack = servicePack;
  v.suiteMask = suites;
  return v;
}

// The minor number comes first here, unlike in Nt, and the major defaults to 4 because 95, 98 and
// ME share it and differ in the minor: 0, 10 and 90. The build separates releases within one
// minor: 950 is plain 95 and 1111 is OSR2, 1998 is 98 and 2222 is 98 SE.
VersionFacts Win9x(uint32_t minor, uint32_t build, uint32_t major = 4) {
  VersionFacts v;
  v.platform = kPlatformWindows9x;
  v.major = major;
  v.minor = minor;
  v.build = build;
  return v;
}

constexpr uint8_t kWork = kProductWorkstation;
// The value of VER_NT_SERVER in the Windows headers.
constexpr uint8_t kServer = 3;

// Rows are filled by position, so the order of these members is part of the table's format.
// Options of 0 ask for the full name.
struct NameCase {
  const char* label;
  VersionFacts facts;
  uint32_t options;
  const char* expected;
};

class OsNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(OsNameTest, Names) {
  const NameCase& c = GetParam();
  EXPECT_STREQ(OsName(c.facts, c.options).c_str(), c.expected) << c.label;
}

// The service pack is fixed, so a row without kOsNameNoServicePack must end in "Service Pack 3".
// That holds with kOsNameNoDetails too, which removes the edition words but keeps the service
// pack.
VersionFacts XpWith(bool mediaCenter, bool starter, bool tablet, uint32_t suites) {
  VersionFacts v = Nt(5, 1, kWork, 0, false, "Service Pack 3", suites);
  v.mediaCenter = mediaCenter;
  v.starter = starter;
  v.tabletPc = tablet;
  return v;
}

// R2 has the same version number, 5.2, as the first Server 2003, so serverR2 is what brings "R2"
// into the name. It stays there under kOsNameNoDetails, while the edition goes.
VersionFacts Server2003R2(uint32_t suites) {
  VersionFacts v = Nt(5, 2, kServer, 0, false, "", suites);
  v.serverR2 = true;
  return v;
}

VersionFacts Win32s() {
  VersionFacts v;
  v.platform = kPlatformWin32s;
  v.major = 3;
  v.minor = 11;
  return v;
}

const NameCase kNameCases[] = {
    {"10 Pro x64", Nt(10, 0, kWork, 48, true), 0, "Windows 10 Professional x64"},
    {"10 Pro x64 no details", Nt(10, 0, kWork, 48, true), kOsNameNoDetails, "Windows 10"},
    {"7 Ultimate SP1", Nt(6, 1, kWork, 1, false, "Service Pack 1"), 0, "Windows 7 Ultimate Service Pack 1"},
    {"7 Ultimate SP suppressed", Nt(6, 1, kWork, 1, false, "Service Pack 1"), kOsNameNoServicePack,
     "Windows 7 Ultimate"},
    {"service pack with its own space", Nt(6, 1, kWork, 1, false, " Service Pack 1"), 0,
     "Windows 7 Ultimate Service Pack 1"},
    {"Server 2016", Nt(10, 0, kServer, 7, true), 0, "Windows Server 2016 Server Standard x64"},
    {"8", Nt(6, 2, kWork, 48), 0, "Windows 8 Professional"},
    {"Server 2012", Nt(6, 2, kServer, 8, true), 0, "Windows Server 2012 Datacenter x64"},
    {"8.1", Nt(6, 3, kWork, 0, true), 0, "Windows 8.1 x64"},
    {"Server 2012 R2", Nt(6, 3, kServer), 0, "Windows Server 2012 R2"},
    {"10 alpha", Nt(6, 4, kWork), 0, "Windows 10 alpha"},
    {"other 6.x", Nt(6, 5, kWork), 0, "Windows NT 6.5"},
    {"other major", Nt(11, 2, kWork), 0, "Windows NT 11.2"},
    {"Vista Home without product code", Nt(6, 0, kWork, 0, false, "", kSuitePersonal), 0, "Windows Vista Home"},
    {"Vista with product code", Nt(6, 0, kWork, 3, false, "", kSuitePersonal), 0, "Windows Vista Home Premium"},
    {"Vista Home no details", Nt(6, 0, kWork, 0, false, "", kSuitePersonal), kOsNameNoDetails, "Windows Vista"},
    {"Server 2008 Datacenter from suites", Nt(6, 0, kServer, 0, false, "", kSuiteDatacenter | kSuiteEnterprise), 0,
     "Windows Server 2008 Datacenter"},
    {"Server 2008 R2 Enterprise from suites", Nt(6, 1, kServer, 0, true, "Service Pack 1", kSuiteEnterprise), 0,
     "Windows Server 2008 R2 Enterprise x64 Service Pack 1"},
    {"Server 2008 R2 product code wins", Nt(6, 1, kServer, 10, false, "", kSuiteDatacenter), 0,
     "Windows Server 2008 R2 Enterprise"},
    {"unknown product code", Nt(6, 1, kWork, 19), 0, "Windows 7"},
    {"2000 Professional", Nt(5, 0, kWork, 0, false, "Service Pack 4"), 0, "Windows 2000 Professional Service Pack 4"},
    {"2000 Advanced Server", Nt(5, 0, kServer, 0, false, "", kSuiteEnterprise), 0, "Windows 2000 Advanced Server"},
    {"2000 Datacenter", Nt(5, 0, kServer, 0, false, "", kSuiteDatacenter), 0, "Windows 2000 Datacenter Server"},
    {"2000 Server", Nt(5, 0, kServer), 0, "Windows 2000 Server"},
    {"2000 no details", Nt(5, 0, kServer), kOsNameNoDetails, "Windows 2000"},
    {"XP Home", XpWith(false, false, false, kSuitePersonal), 0, "Windows XP Home Service Pack 3"},
    {"XP Pro Media Center Tablet", XpWith(true, false, true, 0), kOsNameNoServicePack,
     "Windows XP Professional Media Center Tablet PC"},
    {"XP Embedded Starter", XpWith(false, true, false, kSuiteEmbedded), kOsNameNoServicePack,
     "Windows XP Professional Embedded Starter"},
    {"XP no details", XpWith(true, true, true, kSuitePersonal), kOsNameNoDetails, "Windows XP Service Pack 3"},
    {"XP x64", Nt(5, 2, kWork, 0, true, "Service Pack 2"), 0, "Windows XP Professional Service Pack 2"},
    {"XP x64 no details", Nt(5, 2, kWork, 0, true), kOsNameNoDetails, "Windows XP"},
    {"Server 2003 Enterprise", Nt(5, 2, kServer, 0, false, "", kSuiteEnterprise), 0, "Windows Server 2003 Enterprise"},
    {"Server 2003 R2 Web", Server2003R2(kSuiteBlade), 0, "Windows Server 2003 R2 Web"},
    {"Server 2003 Compute Cluster", Nt(5, 2, kServer, 0, false, "", kSuiteComputeServer), 0,
     "Windows Server 2003 Compute Cluster"},
    {"Storage Server 2003", Nt(5, 2, kServer, 0, false, "", kSuiteStorageServer), 0, "Windows Storage Server 2003"},
    {"Server 2003 R2 no details", Server2003R2(kSuiteDatacenter), kOsNameNoDetails, "Windows Server 2003 R2"},
    {"NT 5.3", Nt(5, 3, kWork), 0, "Windows NT 5.3"},
    {"NT 4", Nt(4, 0, kWork, 0, false, "Service Pack 6"), 0, "Windows NT 4.0 Service Pack 6"},
    {"95", Win9x(0, 950), 0, "Windows 95"},
    {"95 OSR2", Win9x(0, 1111), 0, "Windows 95 OSR2"},
    {"98", Win9x(10, 1998), 0, "Windows 98"},
    {"98 SE", Win9x(10, 2222), 0, "Windows 98 SE"},
    {"ME", Win9x(90, 3000), 0, "Windows ME"},
    {"9x other major", Win9x(1, 0, 5), 0, "Windows 9x 5.1"},
    {"Win32s", Win32s(), 0, "Windows 3.11"},
};

// No name generator is given, so GoogleTest numbers the runs by row, starting at 0. Inserting a
// row shifts the later numbers, which makes the label the steadier way to identify a case.
INSTANTIATE_TEST_SUITE_P(Versions, OsNameTest, ::testing::ValuesIn(kNameCases));

// The words start with a space so that they can be appended directly to a system name.
TEST(ProductCodeWords, TableEdges) {
  EXPECT_STREQ(ProductCodeWords(1), " Ultimate");
  EXPECT_STREQ(ProductCodeWords(4), " Enterprise");
  // Codes 4 and 10 are separate entries that share the same words.
  EXPECT_STREQ(ProductCodeWords(10), " Enterprise");
  EXPECT_STREQ(ProductCodeWords(35), " for Windows Essential Server Solutions (without Hyper-V)");
  EXPECT_STREQ(ProductCodeWords(64), " Cluster Server (without Hyper-V)");
  // These codes fall below the first entry, between entries and past the last one tested: 0 comes
  // before 1, and 65 just after 64. The result must be an empty string and not null, since
  // EXPECT_STREQ tells the two apart.
  for (uint32_t gap : {0u, 19u, 34u, 50u, 55u, 58u, 62u, 65u, 0xABCDu}) {
    EXPECT_STREQ(ProductCodeWords(gap), "") << gap;
  }
}

// A case names the predicates that hold; every other one is false.
struct PredicateCase {
  const char* label;
  VersionFacts facts;
  bool nt = false, nine = false, ninetyFiveOr98 = false, vista = false, seven = false, ten = false,
       sevenWorkstation = false;
};

TEST(VersionPredicates, Table) {
  // Designated initializers must follow the order of the members. The rows sit at the edges of the
  // rules: 6.3 is not yet "ten" but 10.0 is, and ME belongs to the 9x family without being 95 or
  // 98. The record with the 9x platform and major 5 satisfies no predicate, so the platform alone
  // does not make a 9x system.
  const PredicateCase cases[] = {
      {.label = "95", .facts = Win9x(0, 950), .nine = true, .ninetyFiveOr98 = true},
      {.label = "98", .facts = Win9x(10, 1998), .nine = true, .ninetyFiveOr98 = true},
      {.label = "ME", .facts = Win9x(90, 3000), .nine = true},
      {.label = "9x major 5", .facts = Win9x(0, 0, 5)},
      {.label = "XP", .facts = Nt(5, 1, kWork), .nt = true},
      {.label = "Vista", .facts = Nt(6, 0, kWork), .nt = true, .vista = true},
      {.label = "7", .facts = Nt(6, 1, kWork), .nt = true, .vista = true, .seven = true, .sevenWorkstation = true},
      {.label = "2008 R2", .facts = Nt(6, 1, kServer), .nt = true, .vista = true, .seven = true},
      {.label = "8.1", .facts = Nt(6, 3, kWork), .nt = true, .vista = true, .seven = true},
      {.label = "10", .facts = Nt(10, 0, kWork), .nt = true, .vista = true, .seven = true, .ten = true},
  };
  // All seven predicates run on each row, so a row also proves the ones it leaves out to be false.
  for (const PredicateCase& c : cases) {
    EXPECT_EQ(IsNtFamily(c.facts), c.nt) << c.label;
    EXPECT_EQ(Is9xFamily(c.facts), c.nine) << c.label;
    EXPECT_EQ(Is95Or98(c.facts), c.ninetyFiveOr98) << c.label;
    EXPECT_EQ(IsVistaOrLater(c.facts), c.vista) << c.label;
    EXPECT_EQ(Is7OrLater(c.facts), c.seven) << c.label;
    EXPECT_EQ(Is10OrLater(c.facts), c.ten) << c.label;
    // 2008 R2 has the same 6.1 as Windows 7; the product type alone separates these two rows.
    EXPECT_EQ(IsWindows7Workstation(c.facts), c.sevenWorkstation) << c.label;
  }
}

// Version 5.2 is where the product type matters: Server 2003 shows the buttons, while XP x64, a
// workstation with the same number, does not. Rows below 5.2 give false even for a server, as NT 4
// shows, and the workstation rows from 6.0 on give true.
TEST(VersionPredicates, DecoratedButtons) {
  const struct {
    const char* label;
    VersionFacts facts;
    bool shows;
  } cases[] = {
      {"ME", Win9x(90, 3000), false},           {"2000", Nt(5, 0, kWork), false},
      {"XP", Nt(5, 1, kWork), false},           {"XP x64 (5.2 workstation)", Nt(5, 2, kWork), false},
      {"Server 2003", Nt(5, 2, kServer), true}, {"NT 4", Nt(4, 0, kServer), false},
      {"Vista", Nt(6, 0, kWork), true},         {"10", Nt(10, 0, kWork), true},
  };
  // The row type has no name, so the loop has to use auto.
  for (const auto& c : cases) EXPECT_EQ(ShowsDecoratedButtons(c.facts), c.shows) << c.label;
}

}  // namespace
}  // namespace tv
