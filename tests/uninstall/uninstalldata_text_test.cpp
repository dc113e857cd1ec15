// The text of Uninstall.DAT: its layout, the quoting of comma-separated
// fields, and reading back every section, malformed lines included.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "uninstall/UninstallFileFields.h"
#include "uninstall/UninstallFileText.h"

namespace tv {
namespace {

// Copies by Length() instead of stopping at a NUL, so a NUL inside a record reaches the
// comparison. The test of a damaged association record depends on this: its three-character
// extension begins with a NUL and would otherwise compare as an empty text.
std::string Str(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.Length())); }
// Messages and the wizard text are held as UTF-16 while file paths and section records are byte
// strings, so message literals pass through this helper on the way in and through Utf8 on the way
// out.
String W(const char* utf8) { return ToUtf16(String(utf8), kCodePageUtf8); }
std::string Utf8(const String& wide) { return Str(FromUtf16(wide, kCodePageUtf8)); }

// Flattens an Array into a vector of strings, so that one EXPECT_EQ checks count, order and
// content together and a failure prints both lists.
std::vector<std::string> Texts(const Array& a) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < a.Count(); ++i) out.push_back(Str(a[i]));
  return out;
}

// Starts from an empty UninstallData and hands over pointer and length, not a terminated text, so
// input with embedded NULs is parsed to its real end.
UninstallData Parse(const std::string& text) {
  UninstallData data;
  ParseUninstallFileText(text.data(), static_cast<int32_t>(text.size()), data);
  return data;
}

// Passed as the callback that supplies the standard messages. Putting the number into the text
// makes a message stored or read under the wrong number visible.
String MessageText(int number) { return W(("Message " + std::to_string(number)).c_str()); }

// The [Strings] section as written for messages "Message n" and a wizard text.
std::string StringsSection(const char* wizard) {
  // The item list already ends its last line with a line break, so these two further breaks leave
  // two blank lines before the header. The other section headers are expected with the same gap.
  std::string s = "\r\n\r\n[Strings]\r\n";
  // Follows the order of kUninstallMessageNumbers, so the comparison fixes the order of the
  // messages in the file as well as their texts. The wizard text follows them under number 999.
  for (int n : kUninstallMessageNumbers) s += "~" + std::to_string(n) + "\r\nMessage " + std::to_string(n) + "\r\n";
  s += "~999\r\n" + std::string(wizard) + "\r\n";
  return s;
}

// ---- Writing ----------------------------------------------------------------

TEST(UninstallFileText, OneFileAndOneFolderWriteOnlyTheListAndTheStrings) {
  // The folder's line is expected with a leading tilde and the file's line without one. Sections
  // that hold no records must leave no header behind, which the comparison of the whole text
  // proves.
  UninstallData data;
  RecordUninstallItem(data, "C:\\Program Files\\App\\app.exe", UninstallItemKind::kFile);
  RecordUninstallItem(data, "C:\\Program Files\\App", UninstallItemKind::kFolder);
  SetUninstallMessages(data, MessageText, W("Welcome"));
  // Deletions done at installation time stay out of the file.
  FileDeletion& early = data.conditionalDeletions.Append();
  // The entry has flags 1 and must not appear. Elsewhere in these tests flags 8, 9 and -120 (0x88
  // as a byte) are written; those three share bit 8, which 1 lacks.
  early.FileSpec = "C:\\Old\\*.tmp";
  early.Flags = 1;

  const std::string text = Str(UninstallFileText(data));
  EXPECT_EQ(text, "C:\\Program Files\\App\\app.exe\r\n~C:\\Program Files\\App\r\n" + StringsSection("Welcome"));
  size_t records = 0;
  // Each record that starts with a tilde follows a line break, so counting that pair counts the
  // records. Stepping one past each match keeps find from returning the same place forever. The 27
  // hits are the folder, 25 numbered messages and the wizard text.
  for (size_t at = 0; (at = text.find("\r\n~", at)) != std::string::npos; ++at) ++records;
  EXPECT_EQ(records, 27u);  // the folder line and 26 messages
}

TEST(UninstallFileText, SectionsComeInTheirOrderAndOnlyWhenFilled) {
  UninstallData data;
  // Fills each section with one record, in a different order from the expected output in places:
  // the message texts come second here and second there, but the applet is added after the MSI
  // record and still lands in its own [Registry] block before [Registry2].
  data.items.Append("C:\\A\\a.exe");
  SetUninstallMessages(data, MessageText, W("Wizard"));
  AutoCloseEntry& close = data.autoClose.Append();
  close.WindowClass = "HelloWnd";
  // The comma forces quotes around the title in the file, while the class and application names
  // beside it stay bare. Without the quotes the line would split into five fields instead of four.
  close.WindowTitle = "Hello, World";
  close.ApplicationName = "hello.exe";
  close.Action = 2;
  AddAssociationRecord(data, ".hel", "Hello.Doc", "open");
  // Firewall records go out exactly as given. The semicolons do not bring quotes here, although
  // QuoteField would quote a field that contains one, because this line is not built from
  // comma-separated fields.
  AddFirewallRecord(data, "1;8080;TCP;Hello");
  AddDriverRecord(data, "C:\\Windows\\INF\\oem3.inf");
  // The MSI path is expected in quotes although it has no comma or space, unlike the fields of
  // [AutoClose], which are quoted on demand.
  AddMsiRecord(data, "C:\\A\\x.msi", 3);
  // An applet has no section of its own. It becomes a [Registry] line naming a value under the
  // Control Panel's Cpls key.
  AddAppletRecord(data, "a.cpl");
  // This member is one block of text with its own line ends, not a list, and it is copied beneath
  // its header unchanged.
  data.registry2 = "HKLM\\Software\\Hello\r\n";
  FileDeletion& del = data.conditionalDeletions.Append();
  del.FileSpec = "C:\\A\\*.log";
  del.Kind = 3;
  del.Argument = "12/1/2026";
  del.Flags = 9;

  EXPECT_EQ(
      Str(UninstallFileText(data)),
      "C:\\A\\a.exe\r\n" + StringsSection("Wizard") +
          "\r\n\r\n[AutoClose]\r\nHelloWnd,\"Hello, World\",hello.exe,2\r\n"
          "\r\n\r\n[Associations]\r\n.hel~!~Hello.Doc~!~open\r\n"
          "\r\n\r\n[Firewall]\r\n1;8080;TCP;Hello\r\n"
          "\r\n\r\n[INF]\r\nC:\\Windows\\INF\\oem3.inf\r\n"
          "\r\n\r\n[MSI]\r\n\"C:\\A\\x.msi\",3\r\n"
          "\r\n\r\n[Registry]\r\n\\HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cpls\\a.cpl\r\n"
          "\r\n\r\n[Registry2]\r\nHKLM\\Software\\Hello\r\n"
          "\r\n\r\n[ConditionalDelete]\r\nC:\\A\\*.log,3,12/1/2026,9\r\n");
}

TEST(UninstallFileText, MessagesAreUtf8AndUnpairedSurrogatesBecomeQuestionMarks) {
  UninstallData data;
  // The literal is split after \xBC because a hex escape takes in as many hex digits as follow,
  // and the "be" of the word would be read as part of it. The emoji is a surrogate pair in UTF-16
  // and must come out as one four-byte UTF-8 sequence.
  SetUninstallMessage(data, 10,
                      W("Entfernen \xC3\xBC"
                        "ber \xF0\x9F\x98\x80"));  // ü and a pair
  String broken;
  broken.AppendW(TV_W("a"));
  // A high surrogate followed by an ordinary letter, and further down a low surrogate at the very
  // end. Each half becomes one question mark, so the four units a, D800, b, DC00 are written as
  // "a?b?".
  broken.AppendW(WChar(0xD800));
  broken.AppendW(TV_W("b"));
  broken.AppendW(WChar(0xDC00));
  SetUninstallMessage(data, 15, broken);
  const std::string text = Str(UninstallFileText(data));
  EXPECT_NE(text.find("~10\r\nEntfernen \xC3\xBC"
                      "ber \xF0\x9F\x98\x80\r\n~15\r\na?b?\r\n"),
            std::string::npos);
}

// ---- Fields -----------------------------------------------------------------

TEST(UninstallFields, QuotingRule) {
  // Quotes are expected around a field with a comma, double quote, semicolon, pipe, tab or line
  // break, with a space at either end, or with an apostrophe in front. An inner space or
  // apostrophe needs none, and an empty field stays empty. Inner double quotes are doubled: say
  // "hi" becomes "say ""hi""".
  struct Case {
    const char* field;
    const char* written;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"inner space", "inner space"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"tab\there", "\"tab\there\""},
      {"semi;colon", "\"semi;colon\""},
      {"pipe|path", "\"pipe|path\""},
      {"cr\rx", "\"cr\rx\""},
      {"lf\nx", "\"lf\nx\""},
      {" leading", "\" leading\""},
      {"'quoted", "\"'quoted\""},
      {"trailing ", "\"trailing \""},
      {"mid'quote", "mid'quote"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(Str(QuoteField(c.field)), c.written);
  }
}

TEST(UninstallFields, SplittingRule) {
  // Quotes count only at the start of a field; later on, as in plain"quote, they are ordinary
  // characters. Unquoted fields lose their outer spaces and quoted ones keep them, which is why
  // QuoteField has to quote such fields. For "x""y""",z the two doubled quotes each give one, the
  // last closes the field, and the result is x"y" and z.
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  };
  // Damaged lines still give fields: an unterminated quote swallows the rest of the line, comma
  // included, and text after a closing quote is joined to the field. A line has one field more
  // than it has separating commas, so even the empty line gives one.
  const Case cases[] = {
      {"a,b,c,d", {"a", "b", "c", "d"}},
      {"\"a,b\",c", {"a,b", "c"}},
      {"\"x\"\"y\"\"\",z", {"x\"y\"", "z"}},
      {" a , b ", {"a", "b"}},
      {"\" a \", b", {" a ", "b"}},
      {"a,", {"a", ""}},
      {",,,", {"", "", "", ""}},
      {"", {""}},
      {"\"unterminated,x", {"unterminated,x"}},
      {"\"q\"tail,x", {"qtail", "x"}},
      {"plain\"quote,x", {"plain\"quote", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Texts(SplitFields(c.line)), c.fields);
  }
}

TEST(UninstallFields, SplittingStopsBeyondTheFieldsAskedFor) {
  // With a limit of four, a longer line gives exactly one extra field, and that field is empty
  // whatever the line held there: a,b,c,d,e,f,g ends in "" and not in "e". A caller can thus tell
  // four fields from too many by the count alone, without the rest of a long damaged line being
  // collected.
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"a,b,c,d", {"a", "b", "c", "d"}},
      {"a,b,c,d,e,f,g", {"a", "b", "c", "d", ""}},
      {"a,b,c,d,", {"a", "b", "c", "d", ""}},
      {"a,\"b,c\",d,e", {"a", "b,c", "d", "e"}},
      {"a,b", {"a", "b"}},
      {",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,", {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Texts(SplitFields(c.line, 4)), c.fields);
  }
}

TEST(UninstallFields, JoinedFieldsSplitBackWhole) {
  // These records join the awkward cases of both rules: outer spaces that would be trimmed, a
  // leading apostrophe, four empty fields, and fields made up of nothing but quotes and commas.
  const std::vector<std::vector<std::string>> records = {
      {"Class", "Title, with comma", "app.exe", "2"},
      {"\"quoted\"", " spaced ", "'tick", "0"},
      {"", "", "", ""},
      {"a;b", "c|d", "e\tf", "-1"},
      {"\"", ",", "\"\"", "\",\""},
  };
  for (const auto& record : records) {
    Array fields;
    for (const auto& f : record) fields.Append(f.c_str());
    const String line = JoinFields(fields);
    SCOPED_TRACE(Str(line));
    // Splitting must undo joining exactly. A change to the quoting rule that is not matched in the
    // splitter, or the reverse, shows up here.
    EXPECT_EQ(Texts(SplitFields(line)), record);
  }
  // A line break cannot live inside one line of the file: it becomes a space.
  Array broken;
  // CR and LF each turn into a space, hence the two spaces in the result. The field also comes out
  // without quotes, although QuoteField would quote a text that still held the breaks.
  broken.Append("two\r\nlines");
  broken.Append("x");
  EXPECT_EQ(Str(JoinFields(broken)), "two  lines,x");
}

// ---- Round trip ---------------------------------------------------------------

TEST(UninstallFileText, EverySectionReadsBackAsWritten) {
  // Fills the sections with values that are hard to carry through text, then writes, reads and
  // compares them. The final check rewrites what was read and expects identical text, which also
  // catches differences in members that are not compared one by one.
  UninstallData data;
  RecordUninstallItem(data, "C:\\App\\app.exe", UninstallItemKind::kFile);
  // The leading pipe and the non-ASCII letter have to survive as plain bytes. Items are not quoted
  // or converted on their way through the file.
  RecordUninstallItem(data, "|C:\\Program Files\\\xC3\x84pp\\b.dll", UninstallItemKind::kFile);
  RecordUninstallItem(data, "C:\\App", UninstallItemKind::kFolder);
  RecordUninstallItem(data, "HKLM\\Software\\App\\Folder", UninstallItemKind::kRegistryValue);
  // The wizard text contains an empty line, which must not be taken for the end of the message.
  // Only a tilde line or a section header ends one.
  SetUninstallMessages(data, MessageText, W("Line one\r\nLine two\r\n\r\nLine four"));
  SetUninstallMessage(data, 20,
                      W("Gr\xC3\xBC\xC3\x9F"
                        "e"));

  // The column phase is what the reader should produce, not what is stored. It depends on the
  // action alone: 2 gives 4, while 0 and 1 give 2.
  const struct {
    const char* cls;
    const char* title;
    const char* app;
    uint8_t action;
    uint8_t phase;
  } closes[] = {{"Wnd", "Title, with comma", "a.exe", 2, 4}, {"\"Q\"", " padded ", "'b.exe", 1, 2}, {"", "", "", 0, 2}};
  for (const auto& c : closes) {
    AutoCloseEntry& e = data.autoClose.Append();
    e.WindowClass = c.cls;
    e.WindowTitle = c.title;
    e.ApplicationName = c.app;
    e.Action = c.action;
    // The phase mask is not among the four fields of the line. Setting it to 1, a value no row
    // expects back, proves that the reader works it out from the action.
    e.PhaseMask = 1;
  }
  AddAssociationRecord(data, ".a", "A.File", "open");
  AddAssociationRecord(data, ".b", "B.File", "edit");
  AddFirewallRecord(data, "1;80;TCP;Web");
  AddFirewallRecord(data, "2;C:\\App\\app.exe;;App");
  AddDriverRecord(data, "C:\\Windows\\INF\\oem1.inf");
  AddMsiRecord(data, "C:\\App\\a.msi", 2);
  AddRegistryRecord(data, "HKCU", "Software\\App", "Size");
  AddAppletRecord(data, "app.cpl");
  data.registry2 = "HKLM\\Software\\App,Value,1\r\nHKCU\\Software\\App,,\r\n";
  // Kind and flags are signed bytes in the file's decimal text, so negative values must come back
  // with their sign: -3 for a kind, and -120 for flags with the top bit set. The last row has
  // flags 1 and is expected to be missing after reading.
  const struct {
    const char* spec;
    int8_t kind;
    const char* arg;
    int8_t flags;
  } deletions[] = {{"C:\\App\\*.tmp", 1, "", 8},
                   {"C:\\App\\old, files\\*.bak", -3, "1/2/2025", -120},
                   {"C:\\App\\skip.txt", 2, "x", 1}};
  for (const auto& d : deletions) {
    FileDeletion& f = data.conditionalDeletions.Append();
    f.FileSpec = d.spec;
    f.Kind = d.kind;
    f.Argument = d.arg;
    f.Flags = d.flags;
  }

  const String text = UninstallFileText(data);
  UninstallData back;
  ParseUninstallFileText(text, back);

  // The tilde of the folder line and the pipe of the second file are part of the item text, so the
  // lists match without any marker being stripped or added.
  EXPECT_EQ(Texts(back.items), Texts(data.items));
  for (int n : kUninstallMessageNumbers) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Utf8(UninstallMessage(back, n)), Utf8(UninstallMessage(data, n)));
  }
  EXPECT_EQ(Utf8(back.wizardText), "Line one\r\nLine two\r\n\r\nLine four");
  // Counts are asserted, not merely expected, before entries are indexed, so a missing record ends
  // the test instead of reading past the end.
  ASSERT_EQ(back.autoClose.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Str(back.autoClose[i].WindowClass), closes[i].cls);
    EXPECT_EQ(Str(back.autoClose[i].WindowTitle), closes[i].title);
    EXPECT_EQ(Str(back.autoClose[i].ApplicationName), closes[i].app);
    EXPECT_EQ(back.autoClose[i].Action, closes[i].action);
    EXPECT_EQ(back.autoClose[i].PhaseMask, closes[i].phase);
  }
  ASSERT_EQ(back.associations.Count(), 2);
  EXPECT_EQ(Str(back.associations[1].Extension), ".b");
  EXPECT_EQ(Str(back.associations[1].Class), "B.File");
  EXPECT_EQ(Str(back.associations[1].Verb), "edit");
  EXPECT_EQ(Texts(back.firewall), Texts(data.firewall));
  EXPECT_EQ(Texts(back.drivers), Texts(data.drivers));
  EXPECT_EQ(Texts(back.msi), Texts(data.msi));
  EXPECT_EQ(Texts(back.registry), Texts(data.registry));
  EXPECT_EQ(Str(back.registry2), Str(data.registry2));
  ASSERT_EQ(back.conditionalDeletions.Count(), 2);  // the installation-time one is not written
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Str(back.conditionalDeletions[i].FileSpec), deletions[i].spec);
    EXPECT_EQ(back.conditionalDeletions[i].Kind, deletions[i].kind);
    EXPECT_EQ(Str(back.conditionalDeletions[i].Argument), deletions[i].arg);
    EXPECT_EQ(back.conditionalDeletions[i].Flags, deletions[i].flags);
  }

  // The uninstaller's rewrite of what it read gives the same text again.
  EXPECT_EQ(Str(UninstallFileText(back)), Str(text));
}

// ---- Reading what other writers (or damage) left ------------------------------

TEST(UninstallFileReading, LineEndsAndSpacesDoNotMatter) {
  // Builds the normal text once, derives three variants from it, and expects the same data from
  // each.
  UninstallData data;
  RecordUninstallItem(data, "C:\\App\\a.exe", UninstallItemKind::kFile);
  SetUninstallMessages(data, MessageText, W("two\r\nlines"));
  AddMsiRecord(data, "C:\\App\\a.msi", 1);
  const std::string crlf = Str(UninstallFileText(data));

  std::string lf, lfcr, spaced;
  for (size_t i = 0; i < crlf.size(); ++i) {
    // A CR and LF pair is consumed as one break, with the extra step of i skipping the LF. The
    // variants therefore get exactly one break of their own for each original one, either LF alone
    // or LF followed by CR.
    if (crlf.compare(i, 2, "\r\n") == 0) {
      lf += "\n";
      lfcr += "\n\r";
      ++i;
    } else {
      lf += crlf[i];
      lfcr += crlf[i];
    }
  }
  spaced = crlf;
  for (const char* header : {"[Strings]", "[MSI]"}) {
    const size_t at = spaced.find(header);
    // Puts a space and a tab before the header and two spaces behind it. A header has to be
    // recognised after trimming, or the lines below it would be taken as part of the section
    // before.
    spaced.replace(at, std::strlen(header), std::string(" \t") + header + "  ");
  }
  for (const std::string* variant : {&lf, &lfcr, &spaced}) {
    const UninstallData back = Parse(*variant);
    EXPECT_EQ(Texts(back.items), Texts(data.items));
    EXPECT_EQ(Texts(back.msi), Texts(data.msi));
    EXPECT_EQ(Utf8(UninstallMessage(back, 101)), "Message 101");
    // Inner line breaks stay as the file had them.
    EXPECT_EQ(Utf8(back.wizardText), variant == &lf     ? "two\nlines"
                                     : variant == &lfcr ? "two\n\rlines"
                                                        : "two\r\nlines");
  }
}

TEST(UninstallFileReading, StringsSectionRules) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::pair<int, std::string>> messages;  // number, text; -1 for absent
  };
  // A message runs until a tilde line, a header or the end of the text, and then loses its outer
  // white space: in the first case the indent of "one" and the blank last line go, but the space
  // before "three" stays. A tilde line without a valid number still ends the message, and its own
  // text is dropped. Numbers from 1 to 1000 count, and a later text for the same number replaces
  // the earlier one.
  const Case cases[] = {
      {"three lines",
       "[Strings]\r\n~10\r\n  one\r\ntwo\r\n three  \r\n\r\n~15\r\nx\r\n",
       {{10, "one\r\ntwo\r\n three"}, {15, "x"}}},
      {"tilde line ends early",
       "[Strings]\r\n~10\r\nfirst\r\n~not a number\r\nlost\r\n~15\r\nkept\r\n",
       {{10, "first"}, {15, "kept"}}},
      {"limits",
       "[Strings]\r\n~0\r\nzero\r\n~1001\r\nhigh\r\n~1000\r\ntop\r\n~1\r\nlow\r\n",
       {{1000, "top"}, {1, "low"}}},
      {"number with tail", "[Strings]\r\n~10x\r\nno\r\n~ 15\r\nno\r\n~-3\r\nno\r\n", {{10, ""}, {15, ""}}},
      {"header ends a message", "[Strings]\r\n~10\r\ntext\r\n[MSI]\r\n\"a\",1\r\n", {{10, "text"}}},
      {"header prefix ends a message", "[Strings]\r\n~10\r\ntext\r\n[INF] junk\r\nafter\r\n", {{10, "text"}}},
      {"strings-like line is text", "[Strings]\r\n~10\r\n[Strings] is a word\r\n", {{10, "[Strings] is a word"}}},
      {"last message needs no line end", "[Strings]\r\n~10\r\nend", {{10, "end"}}},
      {"wizard text", "[Strings]\r\n~999\r\nwiz\r\n", {{999, "wiz"}}},
      {"utf8",
       "[Strings]\r\n~10\r\nGr\xC3\xBC\xC3\x9F"
       "e\r\n",
       {{10,
         "Gr\xC3\xBC\xC3\x9F"
         "e"}}},
      {"later section again", "[Strings]\r\n~10\r\na\r\n[MSI]\r\n\"m\",1\r\n[Strings]\r\n~10\r\nb\r\n", {{10, "b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const UninstallData data = Parse(c.text);
    // UninstallMessage gives an empty text for a number that was not stored, so an empty
    // expectation here means that the malformed number line started no message.
    for (const auto& [number, text] : c.messages) EXPECT_EQ(Utf8(UninstallMessage(data, number)), text) << number;
    // Dropped lines must vanish entirely. If one fell back into the item list, the uninstaller
    // would take it for something to remove.
    EXPECT_TRUE(data.items.IsEmpty());
  }
  EXPECT_TRUE(UninstallMessage(Parse("[Strings]\r\n~0\r\nzero\r\n"), 0).IsEmpty());
  // Checks the stored count as well, because looking up a number gives the same empty text whether
  // nothing was stored or the lookup refused the number.
  EXPECT_EQ(Parse("[Strings]\r\n~1001\r\nhigh\r\n").messages.Count(), 0);
}

TEST(UninstallFileReading, RecordsOfTheWrongShapeAreIgnored) {
  // Each section mixes lines to be dropped with one good line. Dropped are auto-close lines with
  // three or five fields or with an action that is no number or is 300, associations with an empty
  // extension or verb or without exactly three parts, and deletions with a missing field, a word
  // for the kind or 999 for the flags. An empty deletion argument is allowed.
  const UninstallData data = Parse(
      "C:\\App\\a.exe\r\n"
      "\r\n"
      "   \r\n"
      "[autoclose]\r\n"  // not a header in this case: an uninstall item
      "[AutoClose]\r\n"
      "only,three,fields\r\n"
      "one,two,three,four,five\r\n"
      "cls,title,app,notanumber\r\n"
      "cls,title,app,300\r\n"
      "cls,\"ti,tle\",app,1\r\n"
      "[Associations]\r\n"
      ".a~!~A.File~!~\r\n"
      "~!~A.File~!~open\r\n"
      ".b~!~B.File\r\n"
      ".c~!~C~!~open~!~more\r\n"
      ".d~!~D.File~!~print\r\n"
      "[ConditionalDelete]\r\n"
      "C:\\x,1,arg\r\n"
      "C:\\x,one,arg,8\r\n"
      "C:\\x,1,arg,999\r\n"
      "C:\\y,2,,8\r\n"
      "[Registry2]\r\n"
      "\r\n"
      "HKLM\\A\r\n"
      "[Firewall]\r\n"
      "  1;80;TCP;Web  \r\n"
      "\r\n");
  // Header names are case-sensitive, so the lower-case one counts as an item. The blank line and
  // the line of spaces give no items.
  EXPECT_EQ(Texts(data.items), (std::vector<std::string>{"C:\\App\\a.exe", "[autoclose]"}));
  ASSERT_EQ(data.autoClose.Count(), 1);
  EXPECT_EQ(Str(data.autoClose[0].WindowTitle), "ti,tle");
  EXPECT_EQ(data.autoClose[0].PhaseMask, 2);
  ASSERT_EQ(data.associations.Count(), 1);
  EXPECT_EQ(Str(data.associations[0].Verb), "print");
  ASSERT_EQ(data.conditionalDeletions.Count(), 1);
  EXPECT_EQ(Str(data.conditionalDeletions[0].FileSpec), "C:\\y");
  EXPECT_EQ(data.conditionalDeletions[0].Kind, 2);
  // The empty line ahead of the entry is left out of the block, and the entry keeps its line end.
  EXPECT_EQ(Str(data.registry2), "HKLM\\A\r\n");
  EXPECT_EQ(Texts(data.firewall), (std::vector<std::string>{"1;80;TCP;Web"}));
}

TEST(UninstallFileReading, EmptyAndHeaderlessTexts) {
  EXPECT_TRUE(Parse("").items.IsEmpty());
  // The last line has no line end and must still count as an item.
  const UninstallData onlyList = Parse("C:\\A\\1\r\nC:\\A\\2");
  EXPECT_EQ(Texts(onlyList.items), (std::vector<std::string>{"C:\\A\\1", "C:\\A\\2"}));
  // Reading adds to what the collections hold.
  UninstallData data;
  // The parser appends and does not clear, so a caller that wants just the file's content has to
  // pass a fresh UninstallData, as Parse does.
  data.items.Append("C:\\kept");
  ParseUninstallFileText(String("C:\\added\r\n"), data);
  EXPECT_EQ(Texts(data.items), (std::vector<std::string>{"C:\\kept", "C:\\added"}));
}

// Damaged or foreign files: reading never fails, and what was read once is
// written and read back unchanged (the uninstaller rewrites the file with
// what it read, run after run).
TEST(UninstallFileReading, ARecordWithANulKeepsItsTextsWhenWrittenAgain) {
  // A damaged file can hold a NUL inside a record; the rewrite must keep the
  // record as it was read, not cut the text before the NUL.
  const std::string text = std::string("[Associations]\r\n\0.x~!~X.File~!~open\r\n", 37);
  const UninstallData read = Parse(text);
  ASSERT_EQ(read.associations.Count(), 1);
  // The explicit length 3 is needed because a plain literal would end at its leading NUL. The same
  // holds for the 21 below: 3 for the extension, 3 and 3 for the separators, 6 for the class, 4
  // for the verb and 2 for the line end.
  EXPECT_EQ(Str(read.associations[0].Extension), std::string("\0.x", 3));
  const std::string once = Str(UninstallFileText(read));
  EXPECT_NE(once.find(std::string("\0.x~!~X.File~!~open\r\n", 21)), std::string::npos);
  EXPECT_EQ(Str(UninstallFileText(Parse(once))), once);
}

TEST(UninstallFileReading, DamagedTextsReadTheSameAfterOneRewrite) {
  // Builds a seed with many sections and with texts that need care, such as a wizard line that
  // starts with spaces and a tilde, or a title with both a comma and quotes. Random edits then
  // break it in 3000 different ways.
  UninstallData data;
  RecordUninstallItem(data, "C:\\App\\a.exe", UninstallItemKind::kFile);
  RecordUninstallItem(data, "C:\\App", UninstallItemKind::kFolder);
  SetUninstallMessages(data, MessageText, W("Wizard\r\n  ~ text"));
  AutoCloseEntry& close = data.autoClose.Append();
  close.WindowTitle = "A, \"B\"";
  close.Action = 2;
  AddAssociationRecord(data, ".a", "A.File", "open");
  AddFirewallRecord(data, "1;80;TCP;W");
  AddMsiRecord(data, "C:\\a.msi", 1);
  data.registry2 = "HKLM\\A\r\n";
  FileDeletion& del = data.conditionalDeletions.Append();
  del.FileSpec = "C:\\App\\*.tmp, old";
  del.Flags = 8;
  const std::string seed = Str(UninstallFileText(data));
  // The array holds a NUL in its middle and bytes above 0x7F. Its size less one leaves out the
  // closing terminator but keeps that inner NUL among the characters to pick from.
  const char kAlphabet[] = "~!,\"[]\r\n \t|;'abcSAINRMCD019\x00\xC3\xBC\xFF";

  // A fixed start value makes each run produce the same texts, so the round number in a failure
  // message is enough to reproduce it.
  uint32_t state = 12345;
  auto next = [&state]() {
    // A linear congruential step that relies on unsigned 32-bit wrap-around. The low bits of such
    // a generator repeat after short periods, so the eight lowest are dropped and the next 24 are
    // used.
    state = state * 1103515245u + 12345u;
    return (state >> 8) & 0xFFFFFF;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string text = seed;
    const int edits = 1 + static_cast<int>(next() % 8);
    for (int e = 0; e < edits; ++e) {
      // The position may equal the length. That is valid for an insertion, which then appends, but
      // not for erasing or overwriting, so those two check it first.
      const size_t at = next() % (text.size() + 1);
      const char c = kAlphabet[next() % (sizeof(kAlphabet) - 1)];
      switch (next() % 3) {
        case 0:
          text.insert(at, 1, c);
          break;
        case 1:
          // Removes 1 to 12 characters; erase stops at the end of the text by itself when fewer
          // are left.
          if (at < text.size()) text.erase(at, 1 + next() % 12);
          break;
        default:
          if (at < text.size()) text[at] = c;
          break;
      }
    }
    SCOPED_TRACE(text);
    // The first rewrite may differ from the damaged text, since bad lines are dropped and spaces
    // trimmed. From then on nothing may change: reading and writing once more has to give the same
    // bytes.
    const std::string once = Str(UninstallFileText(Parse(text)));
    const std::string twice = Str(UninstallFileText(Parse(once)));
    ASSERT_EQ(twice, once) << "round " << round;
  }
}

}  // namespace
}  // namespace tv
