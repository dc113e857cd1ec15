/*
 * Loads small project files from a scratch folder and checks the file records, settings and error
 * texts that come out. The fixture creates a fixed set of source files, Load writes the given text
 * as tolvarine.toml beside them, and LoadProject resolves the sources against that folder. The
 * tests go from wildcard matching through field values and text encodings to excludes and clashing
 * targets. Failing projects are judged by the start of the message, which holds the file, the line
 * and the key.
 */
#include <gtest/gtest.h>

#include <chrono>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "FileGlob.h"
#include "Project.h"
#include "builder_support.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

TEST(FileGlob, ComponentPatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // A star has to be able to give back what it took: in "*a*b" against "ab.b" the first b leaves
  // ".b" over, and only the last b completes the match. Matching respects case, and a question
  // mark needs exactly one character.
  for (Case c :
       {Case{"*", "a.txt", true}, Case{"*.txt", "a.txt", true}, Case{"*.txt", "a.txt.bak", false},
        Case{"a?c", "abc", true}, Case{"a?c", "ac", false}, Case{"*a*b*", "xxaYYbZ", true}, Case{"*a*b", "ab.b", true},
        Case{"*.TXT", "a.txt", false}, Case{"", "", true}, Case{"**", "anything", true}, Case{"a*", "", false}}) {
    EXPECT_EQ(MatchComponent(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

// Gives each test its own source tree and a way to load project text against it.
class ProjectFixture : public ::testing::Test {
 protected:
  // The folder carries the name of the running test, which the framework already knows when it
  // constructs the fixture.
  ProjectFixture() : scratch_(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    // z.dll is created before a.dll, so a list in order of creation would not pass for a sorted
    // one.
    for (const char* file : {"bin/app.exe", "bin/lib/z.dll", "bin/lib/a.dll", "bin/readme.txt", "doc/x.txt"}) {
      tvtest::WriteText(scratch_.Path() / file, file);
    }
  }

  // Overwrites the project file of an earlier call, so one test can load several texts in turn.
  // Files added to the scratch folder between calls are seen by the next load.
  bool Load(const std::string& text, Project& project, std::string& error) {
    const fs::path file = scratch_.Path() / "tolvarine.toml";
    tvtest::WriteText(file, text);
    return LoadProject(file, project, error);
  }

  // Keeps the order of the records, so comparing the result checks the sorting as well as the
  // names.
  std::vector<std::string> Names(const Project& p) {
    std::vector<std::string> names;
    for (const ProjectFile& f : p.files) names.push_back(f.fields.name);
    return names;
  }

  tvtest::ScratchFolder scratch_;
};

TEST_F(ProjectFixture, GlobsGiveSortedRecordsNamedBelowTheFixedFolder) {
  struct Case {
    const char* source;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"bin/*", {"app.exe", "readme.txt"}},
      {"bin/**", {"app.exe", "lib\\a.dll", "lib\\z.dll", "readme.txt"}},
      {"bin/**/*.dll", {"lib\\a.dll", "lib\\z.dll"}},
      {"*/x.txt", {"doc\\x.txt"}},
      {"bin/lib/z.dll", {"z.dll"}},
  };
  for (const Case& c : cases) {
    Project p;
    std::string error;
    ASSERT_TRUE(Load(std::string("[product]\nname = \"Hello\"\n[[files]]\nsource = \"") + c.source + "\"\n", p, error))
        << error;
    EXPECT_EQ(Names(p), c.names) << c.source;
  }
}

TEST_F(ProjectFixture, TheMinimalProjectLoadsWithTheSourceDatesInUtc) {
  const fs::path app = scratch_.Path() / "bin/app.exe";
  // 2021-07-01 12:34:56 UTC: summer time in most zones, which must not shift the stamp.
  const auto when = std::chrono::sys_days{std::chrono::year{2021} / 7 / 1} + std::chrono::hours{12} +
                    std::chrono::minutes{34} + std::chrono::seconds{56};
  // The system time is converted to the clock of the file system, whose epoch may differ from that
  // of the system clock.
  fs::last_write_time(app, std::chrono::file_clock::from_sys(when));
  Project p;
  std::string error;
  ASSERT_TRUE(Load("[product]\nname = \"Hello\"\nversion = \"1.0.0\"\n[[files]]\nsource = \"bin/*\"\n", p, error))
      << error;
  ASSERT_EQ(p.files.size(), 2u);
  // Records are sorted by name, so app.exe comes before readme.txt, whose time stamp was not set.
  const FileRecordFields& f = p.files[0].fields;
  EXPECT_EQ(f.name, "app.exe");
  EXPECT_EQ(f.kind, FileKind::kInstallFolder);
  // An entry without attributes gives -1, which stays distinct from the 0 of an empty set of
  // attribute bits.
  EXPECT_EQ(f.attributes, -1);
  EXPECT_EQ(f.flags, 0);
  EXPECT_EQ(f.date.year, 2021);
  EXPECT_EQ(f.date.month, 7);
  EXPECT_EQ(f.date.day, 1);
  EXPECT_EQ(f.date.hour, 12);
  EXPECT_EQ(f.date.minute, 34);
  EXPECT_EQ(f.date.second, 56);
  EXPECT_STREQ(p.settings.ProductName.c_str(), "Hello");
  EXPECT_FALSE(p.cipherKey.has_value());
  EXPECT_EQ(p.settings.ProductOptions & ProductOption::kEnciphered, 0u);
}

TEST_F(ProjectFixture, EveryRecordFieldAndBuildOptionIsSettable) {
  Project p;
  std::string error;
  // The raw string passes its backslashes on unchanged, so each doubled backslash is a TOML escape
  // for a single one.
  ASSERT_TRUE(Load(R"([product]
name = "Hello"
[build]
engine = "engine/engine.exe"
output = "out/hello.exe"
cipher_key = "00112233445566FF"
[[files]]
source = "bin/app.exe"
name = "App\\app.exe"
kind = "msi-package"
flags = ["desktop-shortcut", "keep-at-uninstall", 0x100]
condition = "only-if-missing"
attributes = ["readonly", "hidden"]
destination = "%ProgramFiles%\\Hello\\"
date = 2020-02-29T23:30:00-01:00
label = "Hello App"
icon = "app.ico"
arguments = "--start"
working_folder = "%InstallDir%"
package_option = 5
[[files]]
source = "doc/x.txt"
kind = 3
flags = 0x40
date = "none"
)",
                   p, error))
      << error;
  ASSERT_EQ(p.files.size(), 2u);
  const FileRecordFields& f = p.files[0].fields;
  EXPECT_EQ(f.name, "App\\app.exe");
  EXPECT_EQ(f.kind, FileKind::kMsiPackage);
  // Flags given by name and by number are combined, and the condition adds its own bits 0xc, which
  // makes 0x12d in all.
  EXPECT_EQ(f.flags, 0x1 | 0x20 | 0x100 | 0xc);
  // Read-only is 1 and hidden is 2, as in the Windows file attributes.
  EXPECT_EQ(f.attributes, 3);
  EXPECT_EQ(f.destination, "%ProgramFiles%\\Hello\\");
  EXPECT_EQ(f.label, "Hello App");
  EXPECT_EQ(f.icon, "app.ico");
  EXPECT_EQ(f.arguments, "--start");
  EXPECT_EQ(f.workingFolder, "%InstallDir%");
  EXPECT_EQ(f.packageOption, 5);
  // 23:30 at UTC-1 is 00:30 UTC the next day.
  EXPECT_EQ(f.date.year, 2020);
  // In a leap year 29 February is the last day of the month, so the hour added for UTC carries
  // into March as well.
  EXPECT_EQ(f.date.month, 3);
  EXPECT_EQ(f.date.day, 1);
  EXPECT_EQ(f.date.hour, 0);
  EXPECT_EQ(f.date.minute, 30);
  // A kind can also be given as a bare number, and flags as a single number in place of a list.
  EXPECT_EQ(p.files[1].fields.kind, 3);
  EXPECT_EQ(p.files[1].fields.flags, 0x40);
  // A date of "none" is stored as month 0 and hour -1; hour 0 could not mark a missing time
  // because it is midnight.
  EXPECT_EQ(p.files[1].fields.date.month, 0);
  EXPECT_EQ(p.files[1].fields.date.hour, -1);
  ASSERT_TRUE(p.cipherKey.has_value());
  // The sixteen digits become eight bytes in the order written, so the final FF is at index 7.
  EXPECT_EQ((*p.cipherKey)[7], 0xFF);
  EXPECT_NE(p.settings.ProductOptions & ProductOption::kEnciphered, 0u);
  // Relative paths are joined to the folder of the project file. No engine exists at this place,
  // so loading does not depend on it being there.
  EXPECT_EQ(p.engine, scratch_.Path() / "engine/engine.exe");
  EXPECT_EQ(p.output, scratch_.Path() / "out/hello.exe");
}

TEST_F(ProjectFixture, RecordTextsAreStoredInCodePage1252AndShortcutNamesInUtf8) {
  // The u8 literal makes the path from UTF-8 whatever narrow encoding the platform uses for file
  // names.
  tvtest::WriteText(scratch_.Path() / fs::path(u8"intl/caf\u00e9.txt"), "x");
  tvtest::WriteText(scratch_.Path() / fs::path(u8"cjk/\u4e2d.txt"), "x");
  Project p;
  std::string error;
  // Backslashes are escaped twice, once for C++ and once for TOML, so four of them here stand for
  // one in the loaded value.
  ASSERT_TRUE(
      Load("[product]\nname = \"H\"\n[[files]]\nsource = \"intl/*\"\ndestination = \"%InstallDir%\\\\\u20ac\\\\\"\n"
           "label = \"Caf\u00e9 \u4e2d\"\n",
           p, error))
      << error;
  ASSERT_EQ(p.files.size(), 1u);
  // In code page 1252 the accented e is the single byte E9, and the euro sign in the destination
  // is 80.
  EXPECT_EQ(p.files[0].fields.name, "caf\xE9.txt");
  EXPECT_EQ(p.files[0].fields.destination, "%InstallDir%\\\x80\\");
  EXPECT_EQ(p.files[0].fields.label, "Caf\xC3\xA9 \xE4\xB8\xAD");  // a shortcut name: UTF-8
  // This text has no product name either, yet the error is about the source, so the file records
  // are judged before the name is missed.
  EXPECT_FALSE(Load("[[files]]\nsource = \"cjk/*\"\n", p, error));
  EXPECT_NE(error.find("files[0].source: the file name"), std::string::npos) << error;
  // For a font the label is held to code page 1252, so the character that the shortcut name above
  // could keep is refused here.
  EXPECT_FALSE(Load("[[files]]\nsource = \"intl/*\"\nkind = \"font\"\nlabel = \"\u4e2d\"\n", p, error));
  EXPECT_NE(error.find("files[0].label: the text has characters outside code page 1252"), std::string::npos) << error;
}

TEST_F(ProjectFixture, ErrorsNameTheFileTheLineAndTheKey) {
  struct Case {
    const char* text;
    const char* expected;  // after "tolvarine.toml:"
  };
  // Lines count from 1 and entries from 0, so the second entry is files[1]. An error without a key
  // to point at, such as a missing source, gives the line of the [[files]] header. The last case
  // breaks a string across lines, and just its line number is checked.
  const Case cases[] = {
      {"[product]\nname = \"H\"\n[[files]]\nsource = \"missing/*\"\n", "4: files[0].source: no source file matches"},
      {"[product]\nname = \"H\"\n[[files]]\nsource = \"bin/nothing.exe\"\n",
       "4: files[0].source: source file not found: "},
      {"[[files]]\nsource = \"bin/*\"\n\n[[files]]\nsource = \"bin/*\"\nkind = \"fonts\"\n",
       "6: files[1].kind: expected a number or one of file, shared"},
      {"[[files]]\nsource = \"bin/*\"\nflags = [\"desktop\"]\n", "3: files[0].flags: unknown name"},
      {"[[files]]\nsource = \"bin/*\"\ncolour = 1\n", "3: files[0].colour: unknown key"},
      {"[[files]]\nsource = \"bin/*\"\nname = \"one\"\n",
       "3: files[0].name: a name needs a source that matches one file"},
      {"[[files]]\nsource = \"bin/*\"\ndate = \"yesterday\"\n", "3: files[0].date: expected a date and time"},
      {"[[files]]\nsource = \"bin/*\"\npackage_option = \"x\"\n",
       "3: files[0].package_option: expected a 32-bit number"},
      {"[[files]]\nname = \"x\"\n", "1: files[0]: a [[files]] entry needs a source"},
      {"[build]\ncipher_key = \"0011\"\n", "2: build.cipher_key: expected 16 hexadecimal digits"},
      {"[build]\nengin = \"x\"\n", "2: build.engin: unknown key"},
      {"[product]\nname = \"H\nx\"\n", "2: "},
  };
  for (const Case& c : cases) {
    Project p;
    std::string error;
    EXPECT_FALSE(Load(c.text, p, error)) << c.text;
    const std::string expected = (scratch_.Path() / "tolvarine.toml").string() + ":" + c.expected;
    // Only the beginning is compared, which leaves the rest of the message free to add details
    // such as the full path.
    EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
  }
}

TEST_F(ProjectFixture, AWildcardIntoADestinationFolderKeepsItsTreeAndEqualNamesApart) {
  for (const char* file :
       {"tree/index.html", "tree/api/index.html", "tree/api/v2/index.html", "tree/guide/index.html"}) {
    tvtest::WriteText(scratch_.Path() / file, file);
  }
  Project p;
  std::string error;
  // The first entry has four files named index.html, which would all land on one target if the
  // wildcard dropped their folders.
  ASSERT_TRUE(
      Load("[product]\nname = \"H\"\n[[files]]\nsource = \"tree/**\"\ndestination = \"%InstallDir%\\\\doc\\\\\"\n"
           "[[files]]\nsource = \"bin/lib/*.dll\"\ndestination = \"%InstallDir%\\\\bin\\\\\"\n",
           p, error))
      << error;
  std::vector<std::pair<std::string, std::string>> records;
  for (const ProjectFile& f : p.files) records.emplace_back(f.fields.name, f.fields.destination);
  // The subfolder goes into both the name and the destination: tree/api/v2/index.html becomes
  // api\v2\index.html in %InstallDir%\doc\api\v2\. Sorting is done within each entry, so the
  // records of the second entry follow index.html although a.dll sorts before it.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"api\\index.html", "%InstallDir%\\doc\\api\\"},
      {"api\\v2\\index.html", "%InstallDir%\\doc\\api\\v2\\"},
      {"guide\\index.html", "%InstallDir%\\doc\\guide\\"},
      {"index.html", "%InstallDir%\\doc\\"},
      {"a.dll", "%InstallDir%\\bin\\"},
      {"z.dll", "%InstallDir%\\bin\\"},
  };
  EXPECT_EQ(records, expected);
}

TEST_F(ProjectFixture, ExcludesOfAnEntryAndOfTheBuildUseTheSourceRules) {
  for (const char* file : {"bin/app.pdb", "bin/lib/a.pdb", "bin/tests/t.exe", "bin/tests/deep/u.exe"}) {
    tvtest::WriteText(scratch_.Path() / file, file);
  }
  struct Case {
    const char* text;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"[[files]]\nsource = \"bin/**\"\nexclude = [\"*.pdb\", \"tests/**\"]\n",
       {"app.exe", "lib\\a.dll", "lib\\z.dll", "readme.txt"}},
      {"[[files]]\nsource = \"bin/**\"\nexclude = \"lib/*\"\n",
       {"app.exe", "app.pdb", "readme.txt", "tests\\deep\\u.exe", "tests\\t.exe"}},
      // [build] patterns are relative to the project's folder and apply to every entry.
      {"[build]\nexclude = [\"bin/tests/**\", \"*.pdb\", \"doc/*\"]\n[[files]]\nsource = \"bin/**\"\n",
       {"app.exe", "lib\\a.dll", "lib\\z.dll", "readme.txt"}},
      {"[build]\nexclude = \"bin/*.exe\"\n[[files]]\nsource = \"bin/*\"\n", {"app.pdb", "readme.txt"}},
  };
  for (const Case& c : cases) {
    Project p;
    std::string error;
    ASSERT_TRUE(Load(std::string("[product]\nname = \"H\"\n") + c.text, p, error)) << c.text << error;
    EXPECT_EQ(Names(p), c.names) << c.text;
  }
}

TEST_F(ProjectFixture, RecordsThatWouldFailOrOverwriteEachOtherAtInstallAreRefused) {
  tvtest::WriteText(scratch_.Path() / "other/app.exe", "another app");
  // This folder has no files, only another folder, and is used to give a folder where a file or a
  // pattern is needed.
  fs::create_directories(scratch_.Path() / "folder/sub");
  struct Case {
    const char* text;
    const char* expected;  // after "tolvarine.toml:"
  };
  const Case cases[] = {
      {"[[files]]\nsource = \"bin/app.exe\"\n[[files]]\nsource = \"other/app.exe\"\n", "4: files[1]: "},
      {"[[files]]\nsource = \"bin/*\"\ndestination = \"%InstallDir%\\\\x\\\\\"\n"
       "[[files]]\nsource = \"other/app.exe\"\ndestination = \"%INSTALLDIR%\\\\X\\\\APP.EXE\"\n",
       "5: files[1]: "},
      {"[[files]]\nsource = \"bin/*\"\ndestination = \"%InstallDir%\\\\one.txt\"\n", "2: files[0]: "},
      {"[[files]]\nsource = \"bin/app.exe\"\nname = \"a<b.exe\"\n",
       "3: files[0].name: the record name \"a<b.exe\" holds '<'"},
      {"[[files]]\nsource = \"bin/app.exe\"\nname = \"a|b.exe\"\n",
       "3: files[0].name: the record name \"a|b.exe\" holds '|'"},
      {"[[files]]\nsource = \"bin/app.exe\"\nname = \"a\\tb.exe\"\n", "3: files[0].name: the record name"},
      {"[[files]]\nsource = \"bin/app.exe\"\nkind = \"explicit\"\n", "2: files[0]: "},
      {"[[files]]\nsource = \"bin/*\"\nexclude = [\"*.exe\", \"*.txt\"]\n",
       "2: files[0].source: all 2 matching files are excluded"},
      {"[[files]]\nsource = \"folder\"\n", "2: files[0].source: "},
  };
  for (const Case& c : cases) {
    Project p;
    std::string error;
    EXPECT_FALSE(Load(std::string("[product]\nname = \"H\"\n") + c.text, p, error)) << c.text;
    // The cases count lines without the two product lines put in front, so an expected "4:
    // files[1]: " is turned into "6: files[1]: ".
    const std::string expected = (scratch_.Path() / "tolvarine.toml").string() + ":" +
                                 std::to_string(std::stoi(c.expected) + 2) +
                                 std::string(c.expected).substr(std::string(c.expected).find(':'));
    EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
  }
  Project p;
  std::string error;
  // Both sources and the one target are named.
  EXPECT_FALSE(
      Load("[product]\nname = \"H\"\n[[files]]\nsource = \"bin/app.exe\"\n[[files]]\nsource = \"other/app.exe\"\n", p,
           error));
  for (const char* part : {"other/app.exe and ", "bin/app.exe (",
                           "tolvarine.toml:4: files[0]) are both installed as %InstallDir%\\app.exe"}) {
    EXPECT_NE(error.find(part), std::string::npos) << part << " in " << error;
  }
  EXPECT_FALSE(Load("[product]\nname = \"H\"\n[[files]]\nsource = \"bin/app.exe\"\nkind = \"explicit\"\n", p, error));
  EXPECT_NE(error.find("code 110"), std::string::npos) << error;
  EXPECT_FALSE(Load("[[files]]\nsource = \"folder\"\n", p, error));
  EXPECT_NE(error.find("folder is a folder; give a pattern such as \"folder/**\""), std::string::npos) << error;
#ifndef _WIN32
  // Names Windows itself cannot create: a file found on the build machine.
  tvtest::WriteText(scratch_.Path() / fs::path("odd/a\x01"
                                               "b.txt"),
                    "x");
  EXPECT_FALSE(Load("[product]\nname = \"H\"\n[[files]]\nsource = \"odd/*\"\n", p, error));
  // The literal is split after \x01 because a hexadecimal escape takes in all hex digits that
  // follow, and the b would be one of them.
  EXPECT_NE(error.find("files[0].source: the record name \"a\x01"
                       "b.txt\" holds the control character 0x01"),
            std::string::npos)
      << error;
  // Opening a FIFO to read normally waits for a writer, so a loader that opened it before checking
  // its type would hang this test.
  ASSERT_EQ(mkfifo((scratch_.Path() / "pipe").c_str(), 0600), 0);
  EXPECT_FALSE(Load("[product]\nname = \"H\"\n[[files]]\nsource = \"pipe\"\n", p, error));
  EXPECT_NE(error.find("pipe is not a regular file (a FIFO, socket or device)"), std::string::npos) << error;
#endif
  // A product without a name, and a folder given as the project.
  EXPECT_FALSE(Load("[product]\nversion = \"1\"\n", p, error));
  // There is no name key to point at, so the line given is that of the [product] header.
  EXPECT_NE(error.find("tolvarine.toml:1: product.name: every product needs a name"), std::string::npos) << error;
  EXPECT_FALSE(Load("[product]\nname = \"\"\n", p, error));
  EXPECT_NE(error.find("product.name: every product needs a name"), std::string::npos) << error;
  // Calls the loader directly, because Load would write a project file and pass its path.
  EXPECT_FALSE(LoadProject(scratch_.Path() / "folder", p, error));
  EXPECT_NE(error.find("is a folder; give the project file in it"), std::string::npos) << error;
}

// A record name is joined to a folder by the engine: the builder refuses any
// that is not a relative path of plain names, naming the file, line and key.
TEST_F(ProjectFixture, RecordNamesThatLeaveTheFolderAreRefused) {
  // Besides paths that climb out or start at a root, the list has device names, which Windows
  // reserves in any case and even with an extension, a colon that would address a stream of the
  // file, and a trailing dot, which Windows drops.
  for (const char* name :
       {"..\\\\..\\\\Windows\\\\evil.dll", "..\\\\..\\\\x.txt", "C:\\\\x.txt", "\\\\\\\\server\\\\share\\\\x",
        "\\\\x.txt", "sub\\\\NUL.txt", "com1", "x.txt:s", "x.", "a\\tb"}) {
    Project p;
    std::string error;
    const std::string text =
        std::string("[product]\nname = \"H\"\n\n[[files]]\nsource = \"bin/app.exe\"\nname = \"") + name + "\"\n";
    EXPECT_FALSE(Load(text, p, error)) << name;
    const std::string expected = (scratch_.Path() / "tolvarine.toml").string() + ":6: files[0].name: ";
    EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
  }
  // Subfolders in a name are legitimate.
  Project p;
  std::string error;
  // The loaded name is bin\tools\app.exe: backslashes between plain names are accepted.
  EXPECT_TRUE(Load("[product]\nname = \"H\"\n[[files]]\nsource = \"bin/app.exe\"\nname = \"bin\\\\tools\\\\app.exe\"\n",
                   p, error))
      << error;
}

#ifndef _WIN32
// Names that come from the source folder's own files are checked alike.
TEST_F(ProjectFixture, SourceFileNamesThatCannotBeRecordNamesAreRefused) {
  // On Windows this name would reach the null device instead of creating a file, so the test is
  // built for other systems only.
  tvtest::WriteText(scratch_.Path() / "dev" / "NUL.txt", "x");
  Project p;
  std::string error;
  EXPECT_FALSE(Load("[[files]]\nsource = \"dev/*\"\n", p, error));
  // The entry has no name key, so the error points to the source that the name came from.
  const std::string expected =
      (scratch_.Path() / "tolvarine.toml").string() + ":2: files[0].source: the record name \"NUL.txt\" is not";
  EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
}
#endif

}  // namespace
}  // namespace tv
