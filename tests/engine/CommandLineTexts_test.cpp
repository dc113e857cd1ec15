// The command line is split in UTF-8 and each value then takes the form of the
// place it goes to: a folder beyond the ANSI code page keeps every letter.
#include "engine/CommandLineTexts.h"

#include <gtest/gtest.h>

#include "engine/CommandLine.h"

namespace tv {
namespace {

// "/d:\"C:\\Zürich Ωmega\"" and the rest, as the UTF-8 form of a UTF-16 line.
constexpr char kLine[] =
    "/a /d:\"C:\\Z\xC3\xBCrich \xCE\xA9mega\" /n:\"Caf\xC3\xA9 \xD0\x96\" /log:\"C:\\\xD0\x96\\run.log\" "
    "/r:\"`C:\\\xCE\xA9\\app.exe` -x\" /b2:\"echo \xC3\xA9~~echo \xD0\x96\" /u:\"Caf\xC3\xA9\"";

TEST(CommandLineTexts, EveryValueTakesItsEngineForm) {
  CommandLineValues values;
  std::string reason;
  ASSERT_TRUE(ApplyCommandLine(kLine, values, reason)) << reason;
  TakeCommandLineTexts(values);
  EXPECT_TRUE(values.automaticMode);
  // Folders and programs: the 8-bit path form, which loses no letter.
  EXPECT_EQ(values.installFolder, "|C:\\Z\xC3\xBCrich \xCE\xA9mega");
  EXPECT_EQ(values.logPath, "|C:\\\xD0\x96\\run.log");
  EXPECT_EQ(values.runAfterProgram, "|\"C:\\\xCE\xA9\\app.exe\" -x");
  // Script texts: code page 1252, '?' for what it cannot hold (a Cyrillic
  // letter: Windows writes some Greek ones as their Latin look-alikes).
  EXPECT_EQ(values.productName, "Caf\xE9 ?");
  EXPECT_EQ(values.batchAdditions[1], "echo \xE9\r\necho ?");
  EXPECT_EQ(values.uninstallProductName, "Caf\xE9");
}

TEST(CommandLineTexts, ValuesTheAnsiCodePageHoldsStayInIt) {
  CommandLineValues values;
  std::string reason;
  ASSERT_TRUE(ApplyCommandLine("/d:C:\\a;b /log:C:\\t.log /r:\"C:\\Z\xC3\xBCrich\\a.exe\"", values, reason));
  TakeCommandLineTexts(values);
  EXPECT_EQ(values.installFolder, "C:\\a;b");
  // A path the ANSI code page holds (1252 here) stays in it.
  EXPECT_EQ(values.runAfterProgram, "C:\\Z\xFCrich\\a.exe");
  EXPECT_EQ(values.logPath, "C:\\t.log");
  EXPECT_TRUE(values.productName.empty());
}

TEST(CommandLineTexts, ReasonInCodePage1252) {
  EXPECT_EQ(Cp1252Reason("Illegal command line atom:\nz\xC3\xBC\xD0\x96"), "Illegal command line atom:\nz\xFC?");
}

}  // namespace
}  // namespace tv
