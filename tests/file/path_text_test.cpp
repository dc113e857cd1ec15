// Path arithmetic and validation: pure text rules, the same on every host.
#include <gtest/gtest.h>

#include "lib/file/PathText.h"

namespace tv::path {
namespace {

// Rows for functions that take one path and return text; the loops print the input on failure, so
// a broken row names itself.
struct UnaryCase {
  const char* input;
  const char* expected;
};

TEST(PathText, DirectoryPart) {
  // The separator before the name is dropped unless it belongs to the root: "dir\\file" gives
  // "dir", but "C:\\file" keeps "C:\\". A drive colon also ends the directory, so "C:name" gives
  // "C:". Quotes are kept as ordinary text.
  const UnaryCase cases[] = {
      {"C:\\file", "C:\\"},
      {"dir\\file", "dir"},
      {"C:\\a\\b\\c.txt", "C:\\a\\b"},
      {"C:name", "C:"},
      {"name", ""},
      {"", ""},
      {"\\file", "\\"},
      {"\\\\server\\share\\f", "\\\\server\\share"},
      // A ';' belongs to the folder's name (a list of paths is split by its
      // reader before any directory part is taken).
      {"C:\\a;b\\c.txt", "C:\\a;b"},
      {"C:\\a;b\\Un;x\\Uninstall.exe", "C:\\a;b\\Un;x"},
      {"C:\\a;b", "C:\\"},
      {"\"C:\\a;b\\c\"\\d", "\"C:\\a;b\\c\""},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryPart(c.input), c.expected) << c.input;
}

TEST(PathText, FileNameAndExtension) {
  const UnaryCase names[] = {
      {"C:\\a\\b.txt", "b.txt"},
      {"C:b.txt", "b.txt"},
      {"b", "b"},
      {"C:\\a\\", ""},
  };
  for (const auto& c : names) EXPECT_EQ(FileNamePart(c.input), c.expected) << c.input;
  // Dots in a folder name do not count. In "C:\\a.b\\c.d.e" the result is the index of the last
  // dot itself, 10, not of the letter after it.
  EXPECT_EQ(ExtensionPosition("C:\\a.b\\c"), std::string::npos);
  EXPECT_EQ(ExtensionPosition("C:\\a.b\\c.d.e"), 10u);
  EXPECT_EQ(RemoveExtension("C:\\a.b\\c.txt"), "C:\\a.b\\c");
  EXPECT_EQ(RemoveExtension("C:\\a.b\\c"), "C:\\a.b\\c");
  // The new extension may come with or without its dot, with the same result; an empty one takes
  // the old dot away too.
  EXPECT_EQ(ChangeExtension("a.txt", "log"), "a.log");
  EXPECT_EQ(ChangeExtension("a.txt", ".log"), "a.log");
  EXPECT_EQ(ChangeExtension("a", "log"), "a.log");
  EXPECT_EQ(ChangeExtension("a.txt", ""), "a");
  EXPECT_EQ(AddExtensionIfNone("a.txt", "log"), "a.txt");
  EXPECT_EQ(AddExtensionIfNone("a", "log"), "a.log");
}

struct JoinCase {
  const char* directory;
  const char* name;
  const char* expected;
};

TEST(PathText, Join) {
  // One backslash ends up at the seam whichever side brings it. A bare "C:" gets none, because
  // "C:\\file" would name the root instead of the drive's current folder, and an empty side adds
  // none either.
  const JoinCase cases[] = {
      {"C:", "file", "C:file"},
      {"C:\\dir\\", "\\file", "C:\\dir\\file"},
      {"C:\\dir", "\\file", "C:\\dir\\file"},
      {"C:\\dir\\", "file", "C:\\dir\\file"},
      {"C:\\dir", "file", "C:\\dir\\file"},
      {"", "file", "file"},
      {"C:\\dir", "", "C:\\dir"},
  };
  for (const auto& c : cases) EXPECT_EQ(Join(c.directory, c.name), c.expected) << c.directory << " + " << c.name;
}

TEST(PathText, ParentAndCut) {
  struct Case {
    const char* input;
    bool changed;
    const char* expected;
  };
  // Parent edits the string in place and returns whether it cut anything. A trailing backslash is
  // not a level of its own, so "C:\\a\\" goes straight to "C:\\". Drive roots and a lone server
  // name stay as they are and give false, which lets a caller climb in a loop that ends.
  const Case cases[] = {
      {"C:\\a\\b", true, "C:\\a"},
      {"C:\\a", true, "C:\\"},
      {"C:\\a\\", true, "C:\\"},
      {"C:\\", false, "C:\\"},
      {"\\\\srv\\share\\x", true, "\\\\srv\\share"},
      {"\\\\srv\\share", true, "\\\\srv"},
      {"\\\\srv", false, "\\\\srv"},
      {"a\\b", true, "a"},
      {"a", false, "a"},
      {"C:a", true, "C:"},
  };
  for (const auto& c : cases) {
    std::string p = c.input;
    EXPECT_EQ(Parent(p), c.changed) << c.input;
    EXPECT_EQ(p, c.expected) << c.input;
  }
  // Unlike DirectoryPart, the separator or colon stays on the left part, so left part plus name
  // gives back the input; Split follows the same rule.
  EXPECT_EQ(CutAfterLastSeparator("C:\\a\\b.txt"), "C:\\a\\");
  EXPECT_EQ(CutAfterLastSeparator("C:b.txt"), "C:");
  EXPECT_EQ(CutAfterLastSeparator("b.txt"), "");
  std::string dir, name;
  Split<char>("C:\\a\\b.txt", dir, name);
  EXPECT_EQ(dir, "C:\\a\\");
  EXPECT_EQ(name, "b.txt");
}

TEST(PathText, AbsoluteAndDrive) {
  // A drive needs its letter, colon and backslash together; leading blanks are skipped, and "\\x"
  // fails because it names no drive.
  EXPECT_TRUE(IsAbsolute("C:\\x"));
  EXPECT_TRUE(IsAbsolute("  c:\\x"));
  EXPECT_TRUE(IsAbsolute("\\\\srv\\x"));
  EXPECT_FALSE(IsAbsolute("C:x"));
  EXPECT_FALSE(IsAbsolute("\\x"));
  EXPECT_FALSE(IsAbsolute("x"));
  EXPECT_FALSE(IsAbsolute("1:\\x"));
  // The letter comes back in upper case; a path without a drive yields the fallback passed as
  // second argument.
  EXPECT_EQ(DriveLetter<char>("d:\\x", '?'), 'D');
  EXPECT_EQ(DriveLetter<char>("\\\\s\\x", '?'), '?');

  struct Case {
    const char* path;
    const char* base;
    bool ok;
    const char* expected;
  };
  // Surplus ".." steps stop at the root, so three of them from "C:\\a" still give "C:\\x". A
  // leading backslash keeps only the base's root, which for a network path includes the share.
  // "D:x" takes the base's folders over to the other drive. A doubled backslash fails even in an
  // absolute path, as does a relative base.
  const Case cases[] = {
      {"x", "C:\\a\\b", true, "C:\\a\\b\\x"},
      {"..\\x", "C:\\a\\b", true, "C:\\a\\x"},
      {"..\\..\\..\\x", "C:\\a", true, "C:\\x"},
      {".\\x", "C:\\a\\", true, "C:\\a\\x"},
      {"\\x", "C:\\a\\b", true, "C:\\x"},
      {"\\x", "\\\\srv\\share\\a", true, "\\\\srv\\share\\x"},
      {"D:x", "C:\\a\\b", true, "D:\\a\\b\\x"},
      {"E:\\y", "C:\\a", true, "E:\\y"},
      {"a\\\\b", "C:\\a", false, ""},
      {"C:\\a\\\\b", "C:\\a", false, ""},
      {"\\\\srv\\share", "C:\\a", true, "\\\\srv\\share"},
      {"x", "relative", false, ""},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(MakeAbsolute<char>(c.path, c.base, out), c.ok) << c.path;
    // The expected text of a failing row is not compared; only the false result counts.
    if (c.ok) {
      EXPECT_EQ(out, c.expected) << c.path;
    }
  }
}

TEST(PathText, WideFormsAgree) {
  EXPECT_EQ(DirectoryPart(L"C:\\file"), L"C:\\");
  EXPECT_EQ(Join(L"C:", L"file"), L"C:file");
  EXPECT_EQ(FileNamePart(L"dir\\f\u00e9.txt"), L"f\u00e9.txt");
  EXPECT_TRUE(IsValidPath(L"C:\\Programme\\\u00fcber"));
}

TEST(PathValidation, Rules) {
  struct Case {
    const char* path;
    unsigned options;
    bool valid;
  };
  // One pair of quotes around the whole path is accepted, a quote inside is not, and a path left
  // empty by unquoting or trimming is invalid. kAllowStar admits '*' but still refuses '?';
  // kAllowWildcards admits both.
  const Case cases[] = {
      {"C:\\a\\b.txt", 0, true},
      {"\"C:\\a b\\c\"", 0, true},
      {"  C:\\a  ", kTrimBlanks, true},
      {"  C:\\a  ", 0, false},  // untrimmed, the colon is not in second place
      {"", 0, false},
      {"\"\"", 0, false},
      {"   ", kTrimBlanks, false},
      {"1:\\a", 0, false},
      {"C:\\a:b", 0, false},
      {"C:\\a/b", 0, false},
      {"C:\\a<b", 0, false},
      {"C:\\a>b", 0, false},
      {"C:\\a|b", 0, false},
      {"C:\\a;b", 0, false},
      {"C:\\a\"b", 0, false},
      {"C:\\*.txt", 0, false},
      {"C:\\*.txt", kAllowStar, true},
      {"C:\\?.txt", kAllowStar, false},
      {"C:\\?*.txt", kAllowWildcards, true},
      {"\\\\srv\\share", 0, true},
      {"C:\\\\a", 0, false},
      {"a\\\\b", 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidPath(c.path, c.options), c.valid) << "[" << c.path << "]";

  EXPECT_TRUE(IsValidEntryName("file.txt"));
  EXPECT_TRUE(IsValidEntryName("a:b"));  // a stream name can be listed
  // The dot names are refused although they contain no forbidden character, and wildcards are
  // refused without any option to admit them.
  for (const char* bad : {"", ".", "..", "a/b", "a\"b", "a<b", "a>b", "a|b", "a*b", "a?b", "a;b"})
    EXPECT_FALSE(IsValidEntryName(bad)) << bad;
}

}  // namespace
}  // namespace tv::path
