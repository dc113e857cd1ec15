/*
 * Includes the array, hash map and string headers together and checks that a String built from a
 * three-byte literal reports length 3.
 */
#include <gtest/gtest.h>

#include "lib/text/Array.h"
#include "lib/text/HashMap.h"
#include "lib/text/String.h"

TEST(StringSmoke, Builds) {
  tv::String s("abc");
  EXPECT_EQ(s.Length(), 3);
}
