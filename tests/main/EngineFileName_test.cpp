// The engine opens the file named at the front of its command line; a wrong
// cut there would open another file or none at all.
#include "main/EngineFileName.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

struct NameCase {
  const wchar_t* commandLine;
  const wchar_t* expected;
};

class EngineFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(EngineFileNameTest, TakesProgramName) {
  EXPECT_EQ(EngineFileNameFromCommandLine(GetParam().commandLine, L"C:\\Module\\engine.exe"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineFileNameTest,
    ::testing::Values(NameCase{L"", L"C:\\Module\\engine.exe"}, NameCase{L"   \t ", L"C:\\Module\\engine.exe"},
                      NameCase{L"\"C:\\Program Files\\setup.exe\" /a", L"C:\\Program Files\\setup.exe"},
                      NameCase{L"  \"C:\\My Setup\\setup\" /a", L"C:\\My Setup\\setup.EXE"},
                      NameCase{L"\"C:\\unclosed\\setup.exe", L"C:\\unclosed\\setup.exe"},
                      NameCase{L"setup.exe /a /d:\"x y\"", L"setup.exe"}, NameCase{L"setup /a", L"setup.EXE"},
                      NameCase{L"C:\\v1.2\\setup", L"C:\\v1.2\\setup.EXE"}, NameCase{L"setup.", L"setup."},
                      NameCase{L"\t setup.com\t", L"setup.com"},
                      // An empty quoted name names nothing; the module file is opened instead.
                      NameCase{L"\"\" /a", L""}));

// The atoms start where WinMain's argument text would: after the program name
// and its blanks, with a quoted name that holds blanks skipped whole.
TEST(CommandLineArguments, StartAfterTheProgramName) {
  EXPECT_EQ(CommandLineArguments(L"\"C:\\My Setup\\setup.exe\" /a /d:\"C:\\x y\""), L"/a /d:\"C:\\x y\"");
  EXPECT_EQ(CommandLineArguments(L"setup.exe   /d:C:\\\u0396\u03c9"), L"/d:C:\\\u0396\u03c9");
  EXPECT_EQ(CommandLineArguments(L"\"C:\\a b\"c\\setup.exe /a"), L"/a");
  EXPECT_EQ(CommandLineArguments(L"setup.exe"), L"");
  EXPECT_EQ(CommandLineArguments(L"\"C:\\unclosed setup.exe /a"), L"");
  EXPECT_EQ(CommandLineArguments(L""), L"");
}

TEST(WithoutFolder, DropsFolder) {
  EXPECT_EQ(WithoutFolder(L"C:\\Program Files\\setup.exe"), L"setup.exe");
  EXPECT_EQ(WithoutFolder(L"C:setup.exe"), L"setup.exe");
  EXPECT_EQ(WithoutFolder(L"setup.exe"), L"setup.exe");
}

}  // namespace
}  // namespace tv
