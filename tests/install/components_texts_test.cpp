// The decisions and texts of shared-file counting and component registration
// that do not need Windows: which entries are counted, how SharedFiles grows,
// and the log texts built from results.
#include <gtest/gtest.h>

#include "install/ComServer.h"
#include "install/ControlPanelApplet.h"
#include "install/DriverInstall.h"
#include "install/MsiPackage.h"
#include "install/SharedFileCounts.h"
#include "install/TypeLibrary.h"
#include "lib/text/CodePage.h"

namespace tv {
namespace {

struct EntryCase {
  const char* entry;
  const char* previous;  // SharedFiles so far
  const char* path;      // without its mark
  bool counted;
  bool wide;
};

TEST(ComponentsSharedEntries, EntriesLoseTheirMarkAndAreCountedOncePerProduct) {
  const EntryCase cases[] = {
      {"C:\\Common\\a.dll", "", "C:\\Common\\a.dll", false, false},
      {"C:\\Windows\\System32\\s.dll ", "", "C:\\Windows\\System32\\s.dll", false, false},
      {"C:\\Windows\\System32\\c.dll^", "", "C:\\Windows\\System32\\c.dll", false, false},
      {"C:\\Windows\\System32\\t.tlb\xA9", "", "C:\\Windows\\System32\\t.tlb", false, false},
      // Only one mark comes off: a path cannot end in a blank itself.
      {"C:\\x.dll^^", "", "C:\\x.dll^", false, false},
      // The earlier installation counted it already, under either spelling.
      {"C:\\Common\\a.dll", "\"C:\\Common\\b.dll\";\"C:\\Common\\a.dll\"", "C:\\Common\\a.dll", true, false},
      {"C:\\Common\\A.DLL", "\"c:\\common\\a.dll\"", "C:\\Common\\A.DLL", true, false},
      // The quotes delimit: a longer path holding this one is another file.
      {"C:\\Common\\a.dll", "\"C:\\Common\\a.dll.bak\"", "C:\\Common\\a.dll", false, false},
      // The mark is part of the entry: a file now shared as a COM server is
      // a new entry for this product.
      {"C:\\S\\c.dll^", "\"C:\\S\\c.dll \"", "C:\\S\\c.dll", false, false},
      {"|C:\\\xC3\xBC\\u.dll ", "", "|C:\\\xC3\xBC\\u.dll", false, true},
  };
  for (const EntryCase& c : cases) {
    SCOPED_TRACE(c.entry);
    const SharedCountEntry entry = ReadSharedCountEntry(c.entry, c.previous);
    EXPECT_STREQ(entry.path.c_str(), c.path);
    EXPECT_EQ(entry.alreadyCounted, c.counted);
    EXPECT_EQ(entry.wideName, c.wide);
    EXPECT_EQ(entry.quoted, String("\"") + String(c.entry) + String("\""));
  }
}

TEST(ComponentsSharedEntries, SharedFilesGrowsBySemicolonSeparatedQuotedEntries) {
  String text;
  AppendSharedEntry(text, "\"C:\\a.dll\"");
  EXPECT_STREQ(text.c_str(), "\"C:\\a.dll\"");
  AppendSharedEntry(text, "\"C:\\b.dll^\"");
  EXPECT_STREQ(text.c_str(), "\"C:\\a.dll\";\"C:\\b.dll^\"");
  // The same file twice in one installation is counted once.
  EXPECT_TRUE(ReadSharedCountEntry("C:\\b.dll^", text).alreadyCounted);
  EXPECT_STREQ(SharedCountFailureLine("C:\\a.dll", "Access is denied.").c_str(),
               "Failed to increment reference count of shared file \"C:\\a.dll\" : Access is denied.\r\n");
}

TEST(ComponentsTexts, ResultsReadAsTheLogShowsThem) {
  EXPECT_STREQ(MsiPackageReport("C:\\P\\a.msi", 0, "").c_str(), "Installing MSI package \"C:\\P\\a.msi\"...OK\r\n");
  EXPECT_STREQ(MsiPackageReport("C:\\P\\a.msi", 1603, "Fatal error during installation.").c_str(),
               "Installing MSI package \"C:\\P\\a.msi\"...FAILED code 1603: Fatal error during installation.\r\n");
  EXPECT_STREQ(MsiCrashSummary("C:\\P\\a.msi").c_str(), "Crashed while installing MSI package a.msi\r\n");

  EXPECT_STREQ(DriverResultText(true, "", 0, "").c_str(), "OK, but resulting filepath is unknown\r\n");
  EXPECT_STREQ(DriverResultText(true, "C:\\windows\\inf\\oem3.inf", 0, "").c_str(),
               "OK\r\nFinal driver location: C:\\windows\\inf\\oem3.inf\r\n");
  EXPECT_STREQ(DriverResultText(false, "", 2, "File not found.").c_str(), "FAILED!  Code 2: File not found.\r\n");

  EXPECT_STREQ(ComRegistrationResult(0).c_str(), "OK\r\n");
  EXPECT_STREQ(ComRegistrationResult(3).c_str(), "FAILED, code 3\r\n");
  // A failed HRESULT and regsvr32's could-not-start value are negative.
  EXPECT_STREQ(ComRegistrationResult(static_cast<int32_t>(0x80000000u)).c_str(), "FAILED, code -2147483648\r\n");
  EXPECT_STREQ(ComCrashSummary("C:\\S\\c.dll").c_str(), "Crashed while registering COM file c.dll\r\n");
  EXPECT_STREQ(TypeLibraryCrashSummary("C:\\S\\t.tlb").c_str(), "Crashed while registering TLB file t.tlb\r\n");

  const String line =
      Regsvr32CommandLineW(ToUtf16("C:\\W\\regsvr32.exe", kCodePageUtf8), ToUtf16("C:\\S\\c.dll", kCodePageUtf8));
  EXPECT_STREQ(FromUtf16(line, kCodePageUtf8).c_str(), "\"C:\\W\\regsvr32.exe\" /s \"C:\\S\\c.dll\"");
}

TEST(ComponentsTexts, AnAppletIsNamedByItsLabelOrElseItsFileName) {
  EXPECT_STREQ(FromUtf16(AppletNameW("Caf\xC3\xA9 Settings", "C:\\P\\x.cpl"), kCodePageUtf8).c_str(),
               "Caf\xC3\xA9 Settings");
  EXPECT_STREQ(FromUtf16(AppletNameW("", "C:\\P\\sub\\x.cpl"), kCodePageUtf8).c_str(), "x.cpl");
  EXPECT_STREQ(FromUtf16(AppletNameW("", "|C:\\P\\\xC3\xBC.cpl"), kCodePageUtf8).c_str(), "\xC3\xBC.cpl");
}

}  // namespace
}  // namespace tv
