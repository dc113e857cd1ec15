#include <gtest/gtest.h>

#include "wizard/MustUninstallBatch.h"

namespace tv {
namespace {

TEST(MustUninstallBatch, UninstallThenInstallAgainThenDeleteItself) {
  EXPECT_EQ(MustUninstallBatchText(L"\"C:\\Tool\\uninstall.exe\" /u:\"Tool\"", L"\"C:\\dl\\setup.exe\" /n:\"X\"",
                                   L"C:\\Temp\\tvmu1\\utrri.bat"),
            L"\"C:\\Tool\\uninstall.exe\" /u:\"Tool\"\r\n"
            L"\"C:\\dl\\setup.exe\" /n:\"X\"\r\n"
            L"del \"C:\\Temp\\tvmu1\\utrri.bat\"\r\n");
}

TEST(MustUninstallBatch, PercentSignsReachTheProgramsAndLineBreaksStartNoCommand) {
  EXPECT_EQ(MustUninstallBatchText(L"C:\\100%\\u.exe\r\necho injected", L"C:\\%TEMP%\\setup.exe",
                                   L"C:\\T\\utrri.bat"),
            L"C:\\100%%\\u.exeecho injected\r\n"
            L"C:\\%%TEMP%%\\setup.exe\r\n"
            L"del \"C:\\T\\utrri.bat\"\r\n");
}

}  // namespace
}  // namespace tv
