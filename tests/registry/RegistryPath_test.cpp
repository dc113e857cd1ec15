// Root names, textual key paths and full names.
#include <gtest/gtest.h>

#include "lib/registry/AllUsers.h"
#include "lib/registry/RegistryRoots.h"

namespace tv {
namespace {

// Tests the registry name helpers: textual paths go through the 8-bit and the wide parser, the
// root table is checked for order and matching columns, full names are built from a parent and a
// subkey, and a list of hive names is filtered in place. A PathCase row pairs an input with its
// expected result. A null subkey means the path must be refused, an empty one that a bare root was
// accepted. Root 0 alone does not mean refusal, since the all-users rows have it too.
struct PathCase {
  const char* path;
  uint32_t root;  // 0: none
  bool allUsers;
  const char* subkey;
};

// Root names match in either case and with or without the leading backslash, but the subkey keeps
// its spelling: "\hklm\software\x" gives "software\x". The root word must end at a backslash or at
// the end of the text, so "HKLM_SOFTWARE" is refused.
const PathCase kPathCases[] = {
    {"\\HKLM\\SOFTWARE\\X", 0x80000002, false, "SOFTWARE\\X"},
    {"\\hklm\\software\\x", 0x80000002, false, "software\\x"},
    {"\\HKLM", 0x80000002, false, ""},
    {"\\HKLM\\", 0x80000002, false, ""},
    {"HKLM\\SOFTWARE\\X", 0x80000002, false, "SOFTWARE\\X"},
    {"HKEY_LOCAL_MACHINE\\SOFTWARE\\X", 0x80000002, false, "SOFTWARE\\X"},
    {"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\X", 0x80000002, false, "SOFTWARE\\X"},
    {"hkey_current_user\\Software", 0x80000001, false, "Software"},
    {"\\HKCU\\Software\\A", 0x80000001, false, "Software\\A"},
    {"\\HKCR\\.txt", 0x80000000, false, ".txt"},
    {"HKU\\.DEFAULT", 0x80000003, false, ".DEFAULT"},
    {"HKEY_USERS\\S-1-5-18", 0x80000003, false, "S-1-5-18"},
    {"\\HKCC\\System", 0x80000005, false, "System"},
    {"\\HKDD\\PerfStats", 0x80000006, false, "PerfStats"},
    {"\\HKAU\\Software\\Product", 0, true, "Software\\Product"},
    {"\\hkau\\Software", 0, true, "Software"},
    {"\\HKXX\\SOFTWARE", 0, false, nullptr},
    {"\\HKLMX\\SOFTWARE", 0, false, nullptr},  // a longer word is no root
    {"HKLM_SOFTWARE", 0, false, nullptr},
    {"SOFTWARE\\X", 0, false, nullptr},
    {"", 0, false, nullptr},
};

class RegistryPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(RegistryPathTest, EightBitAndWideAgree) {
  const PathCase& c = GetParam();
  RegistryPath narrow, wide;
  bool known = ParseRegistryPath(String(c.path), narrow);
  bool knownW = ParseRegistryPathW(ToUtf16(String(c.path), kCodePageWindows1252), wide);
  EXPECT_EQ(known, c.subkey != nullptr) << c.path;
  EXPECT_EQ(knownW, known) << c.path;
  // A refused path has no result to compare.
  if (!c.subkey) return;
  EXPECT_EQ(narrow.allUsers, c.allUsers) << c.path;
  // An all-users path is accepted with a null root pointer, which counts as 0 here.
  EXPECT_EQ(narrow.root ? narrow.root->handleValue : 0u, c.root) << c.path;
  EXPECT_STREQ(narrow.subkey.c_str(), c.subkey) << c.path;
  // Compares pointers, so both parsers must return the same table row, not just equal handle
  // values.
  EXPECT_EQ(wide.root, narrow.root) << c.path;
  EXPECT_STREQ(FromUtf16(wide.subkey, kCodePageWindows1252).c_str(), c.subkey) << c.path;
}

INSTANTIATE_TEST_SUITE_P(Paths, RegistryPathTest, ::testing::ValuesIn(kPathCases));

TEST(RegistryRoots, SearchOrderAndNames) {
  // A row added to kRegistryRoots needs its entry here at the same position, because the loop
  // indexes both by i.
  const char* order[] = {"HKLM", "HKCU", "HKCR", "HKU", "HKCC", "HKDD"};
  for (int i = 0; i < kRegistryRootCount; ++i) {
    EXPECT_STREQ(kRegistryRoots[i].shortName, order[i]);
    String prefix = String("\\") + order[i] + "\\";
    EXPECT_STREQ(kRegistryRoots[i].prefix, prefix.c_str());
    EXPECT_TRUE(ToUtf16(String(kRegistryRoots[i].longName), kCodePageWindows1252).EqualW(kRegistryRoots[i].longNameW));
    // Looking up a row's own handle must lead back to that very row, so no two rows may share a
    // handle value.
    EXPECT_EQ(FindRegistryRoot(kRegistryRoots[i].handleValue), &kRegistryRoots[i]);
  }
  EXPECT_EQ(FindRegistryRoot(0x80000004), nullptr);  // performance data is no row
}

TEST(RegistryRoots, FullNames) {
  String machine = RegistryRootFullNameW(FindRegistryRoot(0x80000002));
  EXPECT_TRUE(machine.EqualW(TV_W("HKEY_LOCAL_MACHINE\\")));
  EXPECT_TRUE(
      RegistryFullNameW(machine, String::Wide(TV_W("SOFTWARE\\X"))).EqualW(TV_W("HKEY_LOCAL_MACHINE\\SOFTWARE\\X\\")));
  // Backslashes already around the subkey are not doubled; the result equals that of the bare
  // "SOFTWARE\X" above.
  EXPECT_TRUE(RegistryFullNameW(machine, String::Wide(TV_W("\\SOFTWARE\\X\\")))
                  .EqualW(TV_W("HKEY_LOCAL_MACHINE\\SOFTWARE\\X\\")));
  // An empty subkey adds no second backslash.
  EXPECT_TRUE(RegistryFullNameW(machine, String()).EqualW(TV_W("HKEY_LOCAL_MACHINE\\")));
  // Dynamic data has no long name in full names.
  EXPECT_EQ(RegistryRootFullNameW(FindRegistryRoot(0x80000006)).Chars(), 0);
  // The parent may be a deeper key, not just a root, as long as it ends in a backslash.
  EXPECT_TRUE(RegistryFullNameW(String::Wide(TV_W("HKEY_CURRENT_USER\\Software\\")), String::Wide(TV_W("Sub")))
                  .EqualW(TV_W("HKEY_CURRENT_USER\\Software\\Sub\\")));
}

TEST(UserHives, UsersKeyFilter) {
  Array names;
  for (const WChar* n :
       {TV_W(".DEFAULT"), TV_W(".Default"), TV_W("S-1-5-18"), TV_W("S-1-5-21-1-2-3-1000"),
        TV_W("S-1-5-21-1-2-3-1000_Classes"), TV_W("S-1-5-21-1-2-3-1001_CLASSES"), TV_W("S-1-5-21-1-2-3-1001")}) {
    names.Append(String::Wide(n));
  }
  // Drops ".DEFAULT" and names ending in "_Classes", both in any case; the three of seven names
  // that remain keep their order.
  FilterUserHiveNamesW(names);
  ASSERT_EQ(names.Count(), 3);
  EXPECT_TRUE(names[0].EqualW(TV_W("S-1-5-18")));
  EXPECT_TRUE(names[1].EqualW(TV_W("S-1-5-21-1-2-3-1000")));
  EXPECT_TRUE(names[2].EqualW(TV_W("S-1-5-21-1-2-3-1001")));
}

}  // namespace
}  // namespace tv
