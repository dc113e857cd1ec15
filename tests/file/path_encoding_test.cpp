// 8-bit paths: ASCII unchanged, anything else behind the UTF-8 marker, and
// path arithmetic that keeps the marker.
#include <gtest/gtest.h>

#include "lib/file/PathEncoding.h"

namespace tv {
namespace {

TEST(PathEncoding, EightBitForms) {
  const WChar ascii[] = TV_W("C:\\dir\\file.txt");
  EXPECT_STREQ(EightBitPath(ascii).c_str(), "C:\\dir\\file.txt");
  // U+0416 (Cyrillic Zhe) has no place in code page 1252.
  const WChar cyrillic[] = {'C', ':', '\\', 0x0416, '.', 't', 'x', 't', 0};
  EXPECT_STREQ(EightBitPath(cyrillic).c_str(), "|C:\\\xD0\x96.txt");
  EXPECT_STREQ(EightBitPath(cyrillic, kWholeText, kCodePageWindows1252).c_str(), "|C:\\\xD0\x96.txt");
  // U+00E9 survives code page 1252 when that is asked for; otherwise UTF-8.
  const WChar latin[] = {'C', ':', '\\', 0x00E9, 0};
  EXPECT_STREQ(EightBitPath(latin, kWholeText, kCodePageWindows1252).c_str(), "C:\\\xE9");
  EXPECT_STREQ(EightBitPath(latin).c_str(), "|C:\\\xC3\xA9");
  EXPECT_TRUE(EightBitPath(TV_W("")).IsEmpty());
}

TEST(PathEncoding, WideFromEightBit) {
  String wide = WidePath("|C:\\\xD0\x96.txt");
  const WChar expected[] = {'C', ':', '\\', 0x0416, '.', 't', 'x', 't', 0};
  EXPECT_TRUE(wide.EqualW(expected));
  EXPECT_TRUE(WidePath("C:\\plain").EqualW(TV_W("C:\\plain")));
  EXPECT_TRUE(WidePath("").IsEmpty());
  // The round trip keeps every character.
  EXPECT_STREQ(EightBitPathOf(WidePath("|C:\\\xD0\x96\\x")).c_str(), "|C:\\\xD0\x96\\x");
}

TEST(PathEncoding, ArithmeticKeepsTheMarker) {
  String marked("|C:\\\xD0\x96\\file.txt");
  EXPECT_STREQ(PathDirectoryPart(marked).c_str(), "|C:\\\xD0\x96");
  EXPECT_STREQ(PathFileNamePart(marked).c_str(), "|file.txt");
  EXPECT_STREQ(PathRemoveExtension(marked).c_str(), "|C:\\\xD0\x96\\file");
  EXPECT_STREQ(PathChangeExtension(marked, "log").c_str(), "|C:\\\xD0\x96\\file.log");
  String dir, name;
  PathSplit(marked, dir, name);
  EXPECT_STREQ(dir.c_str(), "|C:\\\xD0\x96\\");
  EXPECT_STREQ(name.c_str(), "|file.txt");
  String parent = marked;
  EXPECT_TRUE(PathParent(parent));
  EXPECT_STREQ(parent.c_str(), "|C:\\\xD0\x96");
  // Joining a marked directory and an ANSI name converts the name to UTF-8.
  EXPECT_STREQ(PathJoin(String("|C:\\\xD0\x96"), String("\xE9.txt")).c_str(), "|C:\\\xD0\x96\\\xC3\xA9.txt");
  EXPECT_STREQ(PathJoin(String("C:\\\xE9"), String("|\xD0\x96")).c_str(), "|C:\\\xC3\xA9\\\xD0\x96");
  EXPECT_STREQ(PathJoin(String("C:"), String("file")).c_str(), "C:file");
}

}  // namespace
}  // namespace tv
