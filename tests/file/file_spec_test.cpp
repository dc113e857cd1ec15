// The file specification expansion against a table of fake files: the exact
// error lines, duplicates, recursion and sorting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/file/FileListing.h"
#include "lib/file/FileSpec.h"

namespace tv {
namespace {

struct FakeFile {
  const char* path;
  uint64_t size;
  // The one part of the time stamp that differs between files, so sorting by time is sorting by
  // this number.
  int day;
};

// Matches "dir\pattern" with '*' and '?' in the last part; recursion takes
// every file below dir.
bool WildMatch(const char* p, const char* s) {
  if (!*p) return !*s;
  // A '*' either ends here or swallows one character and tries again: for "*.txt" and "a.txt" it
  // fails on 'a', swallows it, then matches the rest.
  if (*p == '*') return WildMatch(p + 1, s) || (*s && WildMatch(p, s + 1));
  // This comes before the '?' test, so a '?' needs a real character and can't match the end of the
  // name.
  if (!*s) return false;
  char a = static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
  char b = static_cast<char>(*s >= 'A' && *s <= 'Z' ? *s + 32 : *s);
  return (*p == '?' || a == b) && WildMatch(p + 1, s + 1);
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

class FakeEnvironment final : public FileSpecEnvironment {
 public:
  std::vector<FakeFile> files;
  std::vector<std::string> directories;
  // Each call to List is recorded before the cancel check, so a cancelled listing counts too.
  // Tests use it to see which resolved patterns were asked for.
  std::vector<std::string> listed;
  bool cancel = false;

  bool DirectoryExists(const String& path) override {
    for (const auto& d : directories)
      if (d == path.c_str()) return true;
    return false;
  }
  String ExpandVariables(const String& line) override {
    String out = line;
    out.ReplaceText("%ROOT%", "C:\\root");
    return out;
  }
  bool List(const String& spec, bool recursive, uint32_t, Vector<FileSpecMatch>& out) override {
    // The recursive flag is written back as " /s", which lets the tests compare pattern and flag
    // as one text.
    listed.push_back(std::string(spec.c_str()) + (recursive ? " /s" : ""));
    if (cancel) return false;
    std::string s = spec.c_str();
    size_t slash = s.rfind('\\');
    std::string dir = s.substr(0, slash), pattern = s.substr(slash + 1);
    for (const FakeFile& f : files) {
      std::string p = f.path;
      size_t fs = p.rfind('\\');
      std::string fdir = p.substr(0, fs), name = p.substr(fs + 1);
      // Like the system: letters of any case name the same folder, and the
      // listing spells the folder as the pattern did.
      std::string ldir = Lower(dir), lfdir = Lower(fdir);
      // The added backslash keeps a sibling such as C:\root2 from passing as a folder below
      // C:\root.
      bool inside = recursive ? (lfdir == ldir || lfdir.rfind(ldir + "\\", 0) == 0) : lfdir == ldir;
      if (inside && WildMatch(pattern.c_str(), name.c_str())) {
        FileSpecMatch& m = out.Append();
        // The folder as the pattern spelled it, then what the file's folder has beyond that
        // length: "C:\root" + "\sub" + "\" + "d.txt". This works because matching folders differ
        // in letter case alone.
        m.path = (dir + fdir.substr(dir.size()) + "\\" + name).c_str();
        m.size = f.size;
        m.lastWrite = FileStamp{2024, 1, f.day, 12, 0, 0};
      }
    }
    // No match is still true; false is reserved for cancelling.
    return true;
  }
};

class FileSpecExpansion : public ::testing::Test {
 protected:
  void SetUp() override {
    env.files = {{"C:\\root\\a.txt", 10, 3},
                 {"C:\\root\\b.txt", 20, 1},
                 {"C:\\root\\c.log", 5, 2},
                 {"C:\\root\\sub\\d.txt", 7, 4}};
    env.directories = {"C:\\root"};
  }
  // Errors, output and total are shared by the calls within one test. A test that expands twice
  // clears what it checks again.
  bool Expand(const char* input, const char* defaultDir = "") {
    return ExpandFileSpecifications(String(input), String(defaultDir), options, env, errors, output, total);
  }
  std::vector<std::string> Output() const {
    std::vector<std::string> out;
    for (const String& s : output) out.push_back(s.c_str());
    return out;
  }

  FakeEnvironment env;
  FileSpecOptions options;
  String errors;
  Array output;
  uint64_t total = 0;
};

TEST_F(FileSpecExpansion, RelativeSpecificationWithoutDefaultNamesItsLine) {
  options.lineNumbers = true;
  EXPECT_TRUE(Expand("C:\\root\\a.txt\r\n*.tmp"));
  EXPECT_STREQ(errors.c_str(),
               "The file specification \"*.tmp\" on line 2 is not an absolute path.  "
               "Please include the drive and directory.\r\n");
  EXPECT_EQ(Output(), std::vector<std::string>{"C:\\root\\a.txt"});
  EXPECT_EQ(total, 10u);
}

TEST_F(FileSpecExpansion, LineNumbersOnlyForSeveralLines) {
  options.lineNumbers = true;
  // The option is on as before, but with a single line the "on line" part is left out.
  Expand("*.tmp");
  EXPECT_STREQ(
      errors.c_str(),
      "The file specification \"*.tmp\" is not an absolute path.  Please include the drive and directory.\r\n");
}

TEST_F(FileSpecExpansion, NothingMatches) {
  // The form of the input picks the message: a wildcard is a specification, a plain name a file,
  // and a trailing backslash a folder. Each is quoted as typed, not as resolved against C:\root.
  Expand("*.tmp;missing.txt;sub2\\", "C:\\root");
  EXPECT_STREQ(errors.c_str(),
               "The file specification \"*.tmp\" does not match any files.\r\n"
               "The file \"missing.txt\" does not exist.\r\n"
               "The folder \"sub2\\\" does not exist.\r\n");
  options.reportMissing = false;
  errors.Clear();
  Expand("*.tmp", "C:\\root");
  EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(FileSpecExpansion, DefaultPathAndEmptyInput) {
  options.requireOne = true;
  // The default folder is checked even though there is no input, and its error comes first.
  Expand("", "C:\\nowhere");
  EXPECT_STREQ(errors.c_str(), "The default path \"C:\\nowhere\" does not exist.\r\nNo files were specified.\r\n");
  errors.Clear();
  options.requireOne = false;
  Expand("  \r\n", "");
  EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(FileSpecExpansion, DuplicatesAreListedOnceAndCountedOnce) {
  // Paths are compared without regard to letter case. The first spelling stays in the output, and
  // a.txt counts once: 10 + 20 = 30.
  Expand("C:\\root\\*.txt\r\nC:\\ROOT\\a.txt");
  EXPECT_EQ(Output(), (std::vector<std::string>{"C:\\root\\a.txt", "C:\\root\\b.txt"}));
  EXPECT_STREQ(errors.c_str(), "The file \"C:\\ROOT\\a.txt\" occurs more than once.\r\n");
  EXPECT_EQ(total, 30u);
}

TEST_F(FileSpecExpansion, LineDirectoryIsTheBaseAndRecursion) {
  // No default folder is given, so b.txt takes C:\root from the specification before it. The
  // recursive second line finds a.txt, b.txt and sub\d.txt, of which b.txt is already listed.
  Expand("C:\\root\\*.log;b.txt\r\n%ROOT%\\*.txt /s");
  EXPECT_STREQ(errors.c_str(), "The file \"C:\\root\\b.txt\" occurs more than once.\r\n");
  EXPECT_EQ(env.listed, (std::vector<std::string>{"C:\\root\\*.log", "C:\\root\\b.txt", "C:\\root\\*.txt /s"}));
  EXPECT_EQ(Output(), (std::vector<std::string>{"C:\\root\\c.log", "C:\\root\\b.txt", "C:\\root\\a.txt",
                                                "C:\\root\\sub\\d.txt"}));
}

// A quoted specification keeps the ';' of its folder's name, and the line's
// later specifications are resolved against that whole folder.
TEST_F(FileSpecExpansion, QuotedFolderWithSemicolonIsTheLinesBase) {
  env.files.push_back({"C:\\a;b\\x.txt", 1, 1});
  // The second file lies in the same odd folder, so y.txt is found there and not under the default
  // C:\root.
  env.files.push_back({"C:\\a;b\\y.txt", 2, 1});
  Expand("\"C:\\a;b\\x.txt\";y.txt", "C:\\root");
  EXPECT_EQ(env.listed, (std::vector<std::string>{"C:\\a;b\\x.txt", "C:\\a;b\\y.txt"}));
  EXPECT_EQ(Output(), (std::vector<std::string>{"C:\\a;b\\x.txt", "C:\\a;b\\y.txt"}));
}

TEST_F(FileSpecExpansion, RelativeFoldersAreNamedOnce) {
  // The first specification is resolved to C:\root\sub, and that finished folder is the base for
  // more.txt; adding "sub" again would give C:\root\sub\sub. On the second line a.txt is likewise
  // sought in sub, not in C:\root.
  Expand("sub\\*.txt;more.txt\r\n\"C:\\root\\sub\\d.txt\";a.txt", "C:\\root");
  EXPECT_EQ(env.listed, (std::vector<std::string>{"C:\\root\\sub\\*.txt", "C:\\root\\sub\\more.txt",
                                                  "C:\\root\\sub\\d.txt", "C:\\root\\sub\\a.txt"}));
  errors.Clear();
  env.listed.clear();
  // Without a default folder the first relative specification can't serve as a base, so both are
  // reported as typed and nothing is listed.
  Expand("sub\\*.txt;more.txt");
  EXPECT_STREQ(
      errors.c_str(),
      "The file specification \"sub\\*.txt\" is not an absolute path.  Please include the drive and directory.\r\n"
      "The file specification \"more.txt\" is not an absolute path.  Please include the drive and directory.\r\n");
  EXPECT_TRUE(env.listed.empty());
}

TEST_F(FileSpecExpansion, CommentsSortingAndNames) {
  options.comments = true;
  options.listOptions = listopt::kByTime | listopt::kDescending | listopt::kNamesOnly | listopt::kNoExtension;
  // The first line starts with ';' and is skipped as a comment; otherwise its missing file would
  // be reported.
  Expand("; C:\\root\\nothing\r\nC:\\root\\*");
  EXPECT_TRUE(errors.IsEmpty()) << errors.c_str();
  // The days are a = 3, c = 2 and b = 1, so descending time gives a, c, b. The newest file,
  // sub\d.txt, is absent because the line is not recursive.
  EXPECT_EQ(Output(), (std::vector<std::string>{"a", "c", "b"}));
  output.Clear();
  options.listOptions = listopt::kByName;
  // The input order is c, then b, so the sort has to swap them. B.TXT comes back as b.txt because
  // the listing supplies the stored file name.
  Expand("C:\\root\\c.log;C:\\root\\B.TXT");
  EXPECT_EQ(Output(), (std::vector<std::string>{"C:\\root\\b.txt", "C:\\root\\c.log"}));
}

TEST_F(FileSpecExpansion, CallbacksAndCancel) {
  std::vector<std::string> seen;
  // The lambda captures nothing; the vector reaches it through the context pointer registered
  // alongside it.
  FileSpecCallback callback = [](void* context, int line, const String& path) {
    static_cast<std::vector<std::string>*>(context)->push_back(std::to_string(line) + ":" + path.c_str());
  };
  void* contexts[] = {&seen};
  options.callbacks = &callback;
  options.callbackContexts = contexts;
  options.callbackCount = 1;
  EXPECT_TRUE(Expand("\r\nC:\\root\\a.txt"));
  EXPECT_EQ(seen, std::vector<std::string>{"2:C:\\root\\a.txt"});
  env.cancel = true;
  EXPECT_FALSE(Expand("C:\\root\\a.txt\r\nC:\\root\\b.txt"));
  // One listing comes from the expansion above and one from the cancelled line. Going on to b.txt
  // would have made three.
  EXPECT_EQ(env.listed.size(), 2u) << "a cancelled listing ends the whole expansion";
}

}  // namespace
}  // namespace tv
