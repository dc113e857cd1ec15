// UTF-16 paths in String follow the same rules as the other path texts, and
// keep every character beyond ASCII as it is.
#include <gtest/gtest.h>

#include <string>

#include "lib/file/PathUtf16.h"
#include "lib/text/WideText.h"

namespace tv {
namespace {

// W and Std convert at the edges of each check, because wchar_t is wider than 16 bits on some
// hosts; comparing as std::wstring keeps the literals usable everywhere.
String W(const wchar_t* text) { return Utf16FromWide(text); }
std::wstring Std(const String& textW) { return WideFromUtf16(textW); }

struct JoinCase {
  const wchar_t* directory;
  const wchar_t* name;
  const wchar_t* joined;
};

TEST(PathUtf16, JoinPutsOneBackslashBetween) {
  const JoinCase cases[] = {
      {L"C:\\\u0416", L"a.txt", L"C:\\\u0416\\a.txt"},
      {L"C:\\\u0416\\", L"a.txt", L"C:\\\u0416\\a.txt"},
      {L"C:\\\u0416\\", L"\\a.txt", L"C:\\\u0416\\a.txt"},
      {L"C:", L"a.txt", L"C:a.txt"},
      {L"", L"a.txt", L"a.txt"},
      {L"C:\\x", L"", L"C:\\x"},
  };
  for (const JoinCase& c : cases) {
    EXPECT_EQ(Std(PathJoinW(W(c.directory), W(c.name))), c.joined) << Std(W(c.directory));
    // The overload taking a raw pointer must agree with the String one. The temporary behind
    // w_str() lives until the end of the full expression, so the pointer stays valid during the
    // call.
    EXPECT_EQ(Std(PathJoinW(W(c.directory), W(c.name).w_str())), c.joined) << Std(W(c.directory));
  }
}

// The two directory columns differ by the closing backslash, except where it is part of the root
// or there is none: "C:\\f.txt" gives "C:\\" in both.
struct PartsCase {
  const wchar_t* path;
  const wchar_t* directory;  // PathDirectoryPartW
  const wchar_t* name;       // PathFileNamePartW
  const wchar_t* upToName;   // PathSplitW's directory, with its backslash
};

TEST(PathUtf16, PartsOfAPath) {
  const PartsCase cases[] = {
      {L"C:\\\u03A9mega\\f\u00FC.txt", L"C:\\\u03A9mega", L"f\u00FC.txt", L"C:\\\u03A9mega\\"},
      {L"C:\\f.txt", L"C:\\", L"f.txt", L"C:\\"},
      {L"C:f.txt", L"C:", L"f.txt", L"C:"},
      {L"f.txt", L"", L"f.txt", L""},
      {L"\\\\server\\share\\f", L"\\\\server\\share", L"f", L"\\\\server\\share\\"},
  };
  for (const PartsCase& c : cases) {
    EXPECT_EQ(Std(PathDirectoryPartW(W(c.path))), c.directory) << Std(W(c.path));
    EXPECT_EQ(Std(PathFileNamePartW(W(c.path))), c.name) << Std(W(c.path));
    String directory, name;
    // Directory and name together must spell the whole path again, since the split keeps the
    // separator on the left.
    PathSplitW(W(c.path), directory, name);
    EXPECT_EQ(Std(directory), c.upToName) << Std(W(c.path));
    EXPECT_EQ(Std(name), c.name) << Std(W(c.path));
  }
}

TEST(PathUtf16, MakeAbsoluteAgainstABase) {
  EXPECT_TRUE(PathIsAbsoluteW(W(L"C:\\\u0416")));
  EXPECT_TRUE(PathIsAbsoluteW(W(L"\\\\server\\share")));
  // The letter after the colon is not a backslash, so this path still depends on the drive's
  // current folder.
  EXPECT_FALSE(PathIsAbsoluteW(W(L"C:\u0416")));
  EXPECT_FALSE(PathIsAbsoluteW(W(L"\u0416\\a")));
  String out = W(L"untouched");
  // The ".." removes "Two" from the base, and the rest is appended to "C:\\One".
  ASSERT_TRUE(MakeAbsolutePathW(W(L"..\\\u0416\\a"), W(L"C:\\One\\Two"), out));
  EXPECT_EQ(Std(out), L"C:\\One\\\u0416\\a");
  ASSERT_TRUE(MakeAbsolutePathW(W(L"\\x"), W(L"D:\\base"), out));
  EXPECT_EQ(Std(out), L"D:\\x");
  ASSERT_TRUE(MakeAbsolutePathW(W(L"E:\\abs"), W(L"D:\\base"), out));
  EXPECT_EQ(Std(out), L"E:\\abs");
  // The marker text is set again because the successful calls overwrote it. Both failures, a
  // doubled backslash and a relative base, must leave the output as it was.
  out = W(L"untouched");
  EXPECT_FALSE(MakeAbsolutePathW(W(L"a\\\\b"), W(L"C:\\base"), out));
  EXPECT_FALSE(MakeAbsolutePathW(W(L"a"), W(L"relative"), out));
  EXPECT_EQ(Std(out), L"untouched");
}

}  // namespace
}  // namespace tv
