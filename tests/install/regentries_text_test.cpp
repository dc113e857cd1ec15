// The registry entry lines and the association decisions, as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/Association.h"
#include "install/RegistryEntryText.h"
#include "lib/text/CodePage.h"
#include "uninstall/UninstallSteps.h"

namespace tv {
namespace {

// The explicit length copies the whole field, so a zero byte inside one would still take part in
// the comparison. The call leaves the field limit at its default; the limit of three is exercised
// in StopBeyondTheFieldsAskedFor.
std::vector<std::string> Fields(const char* line) {
  std::vector<std::string> out;
  const Array fields = SplitRegistryEntryFields(String(line));
  for (const String& f : fields) out.emplace_back(f.c_str(), size_t(f.Length()));
  return out;
}

// Each byte goes through uint8_t first, so 0xFF is compared as 255 and not as -1 where char is
// signed. Collecting ints also makes a failed comparison print numbers.
std::vector<int> Bytes(const String& s) {
  std::vector<int> out;
  for (int32_t i = 0; i < s.Length(); ++i) out.push_back(uint8_t(s.At(i)));
  return out;
}

struct SplitCase {
  const char* line;
  std::vector<std::string> fields;
};

// Blanks and tabs around a field are dropped unless a quote pair encloses them. A comma opens a
// further field even at the end of the line, so "a," gives two fields and "," two empty ones,
// while the empty line still gives one empty field.
TEST(RegistryEntryFields, QuotesBlanksAndCommas) {
  const SplitCase cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"  a ,\tb  ", {"a", "b"}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"\" padded \",x", {" padded ", "x"}},
      {"a,", {"a", ""}},
      {",", {"", ""}},
      {"", {""}},
      // A quote later in a field does not protect its commas.
      {"a\"b,c\"", {"a\"b", "c\""}},
      // Doubled quotes become one in every field.
      {"a\"\"b", {"a\"b"}},
      // Text after the closing quote stays; the quotes are not a pair then.
      {"\"a\"b,c", {"\"a\"b", "c"}},
      // An unclosed quote runs to the end of the line.
      {"\"open,x,y", {"\"open,x,y"}},
      {"\\HKCU\\Software\\X,Name,4,-1,0,1", {"\\HKCU\\Software\\X", "Name", "4", "-1", "0", "1"}},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(Fields(c.line), c.fields) << c.line;
}

// With a limit of three, a longer line comes back as four fields, the last one empty whatever the
// rest of the line held: "a,b,c,d" and "a,b,c," give the same result. A caller can therefore tell
// a line that is too long by the count alone, and a long run of commas costs no more than four
// fields.
TEST(RegistryEntryFields, StopBeyondTheFieldsAskedFor) {
  const SplitCase cases[] = {
      {"a,b,c", {"a", "b", "c"}},
      {"a,b,c,d", {"a", "b", "c", ""}},
      {"a,b,c,", {"a", "b", "c", ""}},
      {"\"a,b\",c,\"d,e\"", {"a,b", "c", "d,e"}},
      {",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,", {"", "", "", ""}},
  };
  for (const SplitCase& c : cases) {
    std::vector<std::string> fields;
    for (const String& f : SplitRegistryEntryFields(String(c.line), 3))
      fields.emplace_back(f.c_str(), size_t(f.Length()));
    EXPECT_EQ(fields, c.fields) << c.line;
  }
}

// The number of fields decides the kind: one is a key line, six are a value line, and the two,
// five, seven or more tried here are illegal. The six are key path, value name, type, data, skip
// flag and remove flag. An empty value name is still a value line.
TEST(RegistryEntryLine, FieldCountsAndFlags) {
  // Type and flags are read for value lines only.
  struct Case {
    const char* line;
    RegistryEntryLine::Kind kind;
    uint32_t type = 0;
    bool skip = false;
    bool remove = false;
  };
  // A member left out of a row is expected to be zero or false. A flag counts as set only for the
  // trimmed text "1": " 1 " sets skip, while "01" and "yes" set nothing.
  const Case cases[] = {
      {.line = "\\HKLM\\Software\\Tolvarine Examples\\Hello,Greeting,1,Hello from Tolvarine,0,1",
       .kind = RegistryEntryLine::kValue,
       .type = 1,
       .remove = true},
      {.line = "\\HKCU\\Software\\X,Name,4,-1,0,1", .kind = RegistryEntryLine::kValue, .type = 4, .remove = true},
      {.line = "\\HKCU\\Software\\X,Name,4,-1, 1 ,0", .kind = RegistryEntryLine::kValue, .type = 4, .skip = true},
      {.line = "\\HKCU\\Software\\X,Name,4,-1,01,yes", .kind = RegistryEntryLine::kValue, .type = 4},
      {.line = "\\HKCU\\Software\\X,,11,5,0,0", .kind = RegistryEntryLine::kValue, .type = 11},
      {.line = "\\HKCU\\Software\\X", .kind = RegistryEntryLine::kKey},
      {.line = "\\HKCU\\Software\\X,Name,4,-1,0", .kind = RegistryEntryLine::kIllegal},
      {.line = "\\HKCU\\Software\\X,Name", .kind = RegistryEntryLine::kIllegal},
      {.line = "\\HKCU\\Software\\X,Name,4,-1,0,1,extra", .kind = RegistryEntryLine::kIllegal},
      {.line = "\\HKCU\\Software\\X,Name,4,-1,0,1,", .kind = RegistryEntryLine::kIllegal},
      {.line = "\\HKCU\\X,N,4,-1,0,1,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,",
       .kind = RegistryEntryLine::kIllegal},
  };
  for (const Case& c : cases) {
    const RegistryEntryLine entry = ParseRegistryEntryLine(String(c.line));
    EXPECT_EQ(entry.kind, c.kind) << c.line;
    if (entry.kind != RegistryEntryLine::kValue) continue;
    EXPECT_EQ(entry.type, c.type) << c.line;
    EXPECT_EQ(entry.skip, c.skip) << c.line;
    EXPECT_EQ(entry.remove, c.remove) << c.line;
  }
  // Quoting works in the path, the name and the data alike: a comma inside the quotes stays in the
  // field, and the doubled quote in the name becomes one.
  const RegistryEntryLine quoted = ParseRegistryEntryLine(String("\"\\HKCU\\A,B\",\"Va\"\"l\",1,\"x, y\",0,0"));
  EXPECT_EQ(std::string(quoted.keyPath.c_str()), "\\HKCU\\A,B");
  EXPECT_EQ(std::string(quoted.valueName.c_str()), "Va\"l");
  EXPECT_EQ(std::string(quoted.data.c_str()), "x, y");
}

// Both CR LF and a lone LF end a line, and the empty line between the first two entries is
// dropped, which leaves three. The count is asserted first because lines[1] is read next.
TEST(RegistryEntryLine, LinesOfTheText) {
  const Array lines = RegistryEntryLines(String("\\HKCU\\A\r\n\r\n\\HKCU\\B,x,1,y,0,0\n\\HKCU\\C"));
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_STREQ(lines[1].c_str(), "\\HKCU\\B,x,1,y,0,0");
  EXPECT_TRUE(IsAllUsersEntryPath(String("\\hkau\\Software\\X")));
  EXPECT_FALSE(IsAllUsersEntryPath(String("\\HKCU\\Software\\HKAU\\X")));
  EXPECT_STREQ(AllUsersEntrySubpath(String("\\HKAU\\Software\\X")).c_str(), "Software\\X");
}

// Replaces %Dir% so a test can tell expanded data from data left alone.
String ExpandDir(const String& textW) {
  String out = textW;
  out.ReplaceTextW(TV_W("%Dir%"), TV_W("C:\\P"));
  return out;
}

// Types 4 and 11 give four and eight bytes, low byte first; 305419896 is 0x12345678 and so becomes
// 78 56 34 12. Number reading stops at the first character that is no digit, and empty data gives
// zero. Types 1 and 2 give 16-bit text with its terminating zero, but only type 1 is expanded.
// Type 3 reads pairs of hex digits; data that does not fit that form, such as "abc" or "zz", is
// stored as its characters, without the blanks. The other types tried give no bytes.
TEST(RegistryEntryData, BytesByType) {
  struct Case {
    uint32_t type;
    const char* data;
    std::vector<int> bytes;
  };
  const Case cases[] = {
      {4, "-1", {0xFF, 0xFF, 0xFF, 0xFF}},
      {4, "+7", {7, 0, 0, 0}},
      {4, "305419896", {0x78, 0x56, 0x34, 0x12}},
      {4, "4294967297", {1, 0, 0, 0}},  // the low 32 bits
      {4, "12abc", {12, 0, 0, 0}},
      {4, "", {0, 0, 0, 0}},
      {11, "18446744073709551615", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
      {11, "258", {2, 1, 0, 0, 0, 0, 0, 0}},
      {3, "0a ff 10", {0x0A, 0xFF, 0x10}},
      {3, "0A\tFf", {0x0A, 0xFF}},
      {3, "abc", {'a', 'b', 'c'}},
      {3, "zz", {'z', 'z'}},
      {3, "a b c", {'a', 'b', 'c'}},
      {3, "", {}},
      {2, "%Dir%", {'%', 0, 'D', 0, 'i', 0, 'r', 0, '%', 0, 0, 0}},
      {1, "%Dir%", {'C', 0, ':', 0, '\\', 0, 'P', 0, 0, 0}},
      {1, "\xE9", {0xE9, 0, 0, 0}},  // code page 1252
      {1, "", {0, 0}},
      {7, "a", {}},
      {0, "a", {}},
      {42, "data", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Bytes(RegistryEntryBytes(c.type, String(c.data), &ExpandDir)), c.bytes)
        << "type " << c.type << " data '" << c.data << "'";
  }
}

// Each text ends its own line with CR LF, so texts can be appended one after another. The system's
// message already brings its full stop, and the value text adds none.
TEST(RegistryEntryData, FailureTexts) {
  EXPECT_STREQ(IllegalEntryText(String("a,b")).c_str(), "Illegal registry entry: a,b\r\n");
  EXPECT_STREQ(KeyCreationFailedText(String("\\HKXX\\A")).c_str(), "Failed to create registry key: \\HKXX\\A\r\n");
  EXPECT_STREQ(ValueWriteFailedText(String("Name"), String("Access is denied.")).c_str(),
               "Failed to create registry value \"Name\": Access is denied.\r\n");
}

// What the uninstaller takes out of a line is what the installation wrote:
// the same key path and value name, for exactly the lines whose remove flag
// is set, in every user's hive exactly when the installation wrote there.
// The quotes that the Uninstall.DAT record splitter reads another way
// ("a"b, a""b, an unclosed quote) and a \HKAU\ further into the path are
// among them.
TEST(RegistryEntryLine, UninstallerReadsTheSameLine) {
  using K = Registry2Removal;
  // In the kNothing rows the key and value columns are only fillers, since the loop leaves before
  // it compares them.
  const struct {
    const char* line;
    K::Kind kind;
    const char* key;
    const char* value;
    bool allUsers;
  } cases[] = {
      {"\\HKLM\\Software\\Tolvarine Examples\\Hello,Greeting,1,Hello from Tolvarine,0,1", K::kValue,
       "\\HKLM\\Software\\Tolvarine Examples\\Hello", "Greeting", false},
      {"  \\HKCU\\Software\\X , Name ,4,-1,0,1", K::kValue, "\\HKCU\\Software\\X", "Name", false},
      {"\"\\HKCU\\Software\\A,B\",\"Say \"\"hi\"\"\",1,x,1,1", K::kValue, "\\HKCU\\Software\\A,B", "Say \"hi\"", false},
      {"\\HKCU\\Software\\X,\"a\"b,1,x,0,1", K::kValue, "\\HKCU\\Software\\X", "\"a\"b", false},
      {"\\HKCU\\Software\\X,a\"\"b,1,x,0,1", K::kValue, "\\HKCU\\Software\\X", "a\"b", false},
      {"\\HKCU\\Software\\X,\"a,b,1,x,0,1", K::kNothing, "", "", false},  // one field after the name: illegal
      {"\"\\HKCU\\Software\\X,Name,1,x,0,1", K::kEmptyKey, "\"\\HKCU\\Software\\X,Name,1,x,0,1", "", false},
      {"\\HKAU\\Software\\X,,1,x,0,1", K::kValue, "\\HKAU\\Software\\X", "", true},
      {"\\hkau\\Software\\X\\Sub", K::kEmptyKey, "\\hkau\\Software\\X\\Sub", "", true},
      {"\\HKCU\\Software\\HKAU\\X,Name,1,x,0,1", K::kValue, "\\HKCU\\Software\\HKAU\\X", "Name", false},
      {"\\HKCU\\Software\\X,Kept,1,x,0,0", K::kNothing, "", "", false},
      {"\\HKCU\\Software\\X\\Sub", K::kEmptyKey, "\\HKCU\\Software\\X\\Sub", "", false},
      {"\\HKCU\\Software\\X,Name,4,-1,0", K::kNothing, "", "", false},
      {"  ", K::kNothing, "", "", false},
  };
  for (const auto& c : cases) {
    // The same line goes through the installer's parser and the uninstaller's, so a change to the
    // quoting or trimming of one alone fails here. For example, an unclosed quote at the start
    // swallows the commas: the whole line is one field, hence a key line for both.
    const RegistryEntryLine entry = ParseRegistryEntryLine(String(c.line));
    const Registry2Removal removal = ParseRegistry2Line(String(c.line));
    EXPECT_EQ(removal.kind, c.kind) << c.line;
    // A line that yields nothing to remove may still parse as a value on the installing side, as
    // the row with remove flag 0 does, so there is no path to compare.
    if (c.kind == K::kNothing) continue;
    EXPECT_STREQ(removal.keyPath.c_str(), c.key) << c.line;
    EXPECT_STREQ(removal.keyPath.c_str(), entry.keyPath.c_str()) << c.line;
    EXPECT_STREQ(removal.valueName.c_str(), c.value) << c.line;
    EXPECT_EQ(removal.allUsers, c.allUsers) << c.line;
    // This ties the uninstaller's flag to the prefix test of the installing side; if they
    // differed, values would be left behind in some users' hives or looked for where none were
    // written.
    EXPECT_EQ(removal.allUsers, IsAllUsersEntryPath(entry.keyPath)) << c.line;
    if (c.kind == K::kValue) {
      EXPECT_STREQ(removal.valueName.c_str(), entry.valueName.c_str()) << c.line;
    }
  }
}

TEST(Association, Decisions) {
  // An association without a language applies under any setup language; one with a language needs
  // the same name. Without an extension it does not apply, even when the language would match.
  FileAssociation a;
  a.Extension = "txt";
  EXPECT_TRUE(AssociationApplies(a, ToUtf16(String("English"), kCodePageUtf8)));
  a.Language = ToUtf16(String("Deutsch"), kCodePageUtf8);
  EXPECT_FALSE(AssociationApplies(a, ToUtf16(String("English"), kCodePageUtf8)));
  EXPECT_FALSE(AssociationApplies(a, ToUtf16(String("deutsch"), kCodePageUtf8)));  // exact, with case
  EXPECT_TRUE(AssociationApplies(a, ToUtf16(String("Deutsch"), kCodePageUtf8)));
  a.Extension = String();
  a.Language = String();
  EXPECT_FALSE(AssociationApplies(a, String()));

  EXPECT_STREQ(DottedExtension(String("doc")).c_str(), ".doc");
  EXPECT_STREQ(DottedExtension(String(".doc")).c_str(), ".doc");
  // An empty class name, or one that starts with "!", means the association borrows a class.
  EXPECT_TRUE(AssociationBorrowsClass(String()));
  EXPECT_TRUE(AssociationBorrowsClass(String("!Doc.File")));
  EXPECT_FALSE(AssociationBorrowsClass(String("Doc.File")));

  // The verb does not matter for the open-with-only kind, which lists the class even for "edit";
  // the default-verb kind does not list it for "edit". The last case has no class name to list.
  EXPECT_TRUE(ListsClassUnderOpenWith(kAssociationTakeOver, String("Open"), String("Doc.File")));
  EXPECT_TRUE(ListsClassUnderOpenWith(kAssociationOpenWithOnly, String("edit"), String("Doc.File")));
  EXPECT_FALSE(ListsClassUnderOpenWith(kAssociationDefaultVerb, String("edit"), String("Doc.File")));
  EXPECT_FALSE(ListsClassUnderOpenWith(kAssociationOpenWithOnly, String("open"), String()));

  // The first argument is the command found, the second the one about to replace it. A backup is
  // kept only if there was a command and it differs by more than case.
  const String notepad = ToUtf16(String("notepad.exe %1"), kCodePageUtf8);
  EXPECT_TRUE(KeepsBackup(notepad, ToUtf16(String("C:\\P\\app.exe \"%1\""), kCodePageUtf8)));
  EXPECT_FALSE(KeepsBackup(notepad, ToUtf16(String("NOTEPAD.EXE %1"), kCodePageUtf8)));
  EXPECT_FALSE(KeepsBackup(String(), notepad));
}

// The file type texts end with two line breaks, which leaves a blank line after each. In the
// backup name the backslash, CR, LF and tab are removed, not replaced, so "My\Prod" runs together
// as "MyProd".
TEST(Association, FailureTextsAndBackupName) {
  EXPECT_STREQ(AssociationKeyInaccessibleText(String(".abc")).c_str(),
               "Association failed/key inaccessible:  \".abc\".\r\n\r\n");
  EXPECT_STREQ(AssociationNoLabelText(String(".abc")).c_str(), "Association failed/no label:  \".abc\".\r\n\r\n");
  EXPECT_STREQ(AssociationFailedText(String(".abc")).c_str(), "Failed to associate file type:  \".abc\".\r\n\r\n");
  EXPECT_STREQ(AssociationBackupValueName(String("My\\Prod\r\n\tX")).c_str(), "MyProdX Backup");
}

}  // namespace
}  // namespace tv
