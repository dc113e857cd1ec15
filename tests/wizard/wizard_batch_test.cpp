/*
 * Checks the exact text of a batch that runs an uninstall command, then the program's own command
 * line, then deletes itself, and of the cmd.exe command line that starts it. Two helpers convert
 * wide literals to UTF-16 for the functions under test and convert the result back, so every check
 * is a plain string comparison.
 */
#include <gtest/gtest.h>

#include "lib/text/WideText.h"
#include "wizard/MustUninstallBatch.h"

namespace tv {
namespace {

std::wstring BatchText(std::wstring_view command, std::wstring_view ownCommandLine, std::wstring_view batchPath) {
  return WideFromUtf16(MustUninstallBatchText(Utf16FromWide(command), Utf16FromWide(ownCommandLine),
                                              Utf16FromWide(batchPath)));
}

std::wstring CommandLine(std::wstring_view interpreter, std::wstring_view batchPath) {
  return WideFromUtf16(MustUninstallCommandLine(Utf16FromWide(interpreter), Utf16FromWide(batchPath)));
}

// With delayed expansion off, an exclamation mark in a path such as C:\Hi! stays literal and needs
// no escape.
const std::wstring kModeLine = L"@setlocal EnableExtensions DisableDelayedExpansion\r\n";

TEST(MustUninstallBatch, UninstallThenInstallAgainThenDeleteItself) {
  EXPECT_EQ(BatchText(L"\"C:\\Tool\\uninstall.exe\" /u:\"Tool\"", L"\"C:\\dl\\setup.exe\" /n:\"X\"",
                      L"C:\\Temp\\tvmu1\\utrri.bat"),
            kModeLine +
                L"\"C:\\Tool\\uninstall.exe\" /u:\"Tool\"\r\n"
                L"\"C:\\dl\\setup.exe\" /n:\"X\"\r\n"
                L"del \"C:\\Temp\\tvmu1\\utrri.bat\"\r\n");
}

TEST(MustUninstallBatch, PercentSignsReachTheProgramsAndLineBreaksStartNoCommand) {
  // cmd reads %% in a batch as one percent sign, so 100%% reaches the program as 100%. CR and LF
  // each become a space, hence the two spaces before echo.
  EXPECT_EQ(BatchText(L"C:\\100%\\u.exe\r\necho injected", L"C:\\%TEMP%\\setup.exe", L"C:\\T\\utrri.bat"),
            kModeLine +
                L"C:\\100%%\\u.exe  echo injected\r\n"
                L"C:\\%%TEMP%%\\setup.exe\r\n"
                L"del \"C:\\T\\utrri.bat\"\r\n");
}

// The uninstall command comes from the registry, the command line may carry
// a folder the user typed: each runs as the one program it names, with the
// arguments it was given, as Windows runs a registered command.
TEST(MustUninstallBatch, CommandsRunAsWrittenWhateverTheirCharacters) {
  struct Case {
    const wchar_t* command;
    const wchar_t* written;
  };
  // Quotes decide the escaping: & stays bare inside them and becomes ^& outside, while percent
  // signs double in both places. The \x1A literal is split because the hex escape would otherwise
  // swallow the "ca" of calc.
  const Case cases[] = {
      {L"\"C:\\Q %OS% y\\Uninstall.exe\" /a /u:\"P\"", L"\"C:\\Q %%OS%% y\\Uninstall.exe\" /a /u:\"P\""},
      {L"\"C:\\Tom & Jerry\\u.exe\" /u:\"A & B\"", L"\"C:\\Tom & Jerry\\u.exe\" /u:\"A & B\""},
      {L"C:\\Tom&Jerry\\u.exe /S", L"C:\\Tom^&Jerry\\u.exe /S"},
      {L"C:\\A(x86)\\u.exe|more>x<y^", L"C:\\A^(x86^)\\u.exe^|more^>x^<y^^"},
      {L"\"C:\\Hi!\\u.exe\" /d:\"C:\\x^\"", L"\"C:\\Hi!\\u.exe\" /d:\"C:\\x^\""},
      {L"\"C:\\a\" & calc", L"\"C:\\a\" ^& calc"},
      {L"u.exe\x1A"
       L"calc",
       L"u.exe calc"},
  };
  for (const Case& c : cases) {
    const std::wstring text = BatchText(c.command, c.command, L"C:\\T\\utrri.bat");
    EXPECT_EQ(text, kModeLine + c.written + L"\r\n" + c.written + L"\r\n" + L"del \"C:\\T\\utrri.bat\"\r\n");
  }
}

TEST(MustUninstallBatch, CommandLineKeepsTheBatchPathOneWord) {
  // cmd /c strips the outermost quotes here, leaving the inner pair to keep & from splitting the
  // path.
  EXPECT_EQ(CommandLine(L"C:\\windows\\system32\\cmd.exe", L"C:\\Users\\Tom&Jerry\\T\\tvmu1\\utrri.bat"),
            L"\"C:\\windows\\system32\\cmd.exe\" /c \"\"C:\\Users\\Tom&Jerry\\T\\tvmu1\\utrri.bat\"\"");
  EXPECT_EQ(CommandLine(L"C:\\cmd.exe", L"C:\\T\\utrri.bat"), L"\"C:\\cmd.exe\" /c \"\"C:\\T\\utrri.bat\"\"");
}

}  // namespace
}  // namespace tv
