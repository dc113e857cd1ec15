// A test that always fails, kept out of the suite: tests/wine/prove-exit-code.sh
// runs it through ctest under Wine to show that a failing Win32 test fails ctest.
#include <gtest/gtest.h>

TEST(ExitProbe, FailsOnPurpose) { EXPECT_EQ(1, 2) << "this failure is the point of the probe"; }
