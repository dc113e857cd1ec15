// list, extract and verify on setups built here, whole and tampered with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ArchiveCommand.h"
#include "Build.h"
#include "Commands.h"
#include "builder_support.h"
#include "lib/text/String.h"
#include "payload/ArchiveChecksum.h"
#include "payload/ByteCursor.h"
#include "payload/ByteSink.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

class ArchiveCommands : public ::testing::Test {
 protected:
  ArchiveCommands()
      : scratch_(std::string("archive_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

  ProjectFile File(const std::string& name, const std::string& text, const FileStamp& date) {
    const fs::path source = scratch_.Path() / "src" / ("f" + std::to_string(++sources_));
    tvtest::WriteText(source, text);
    ProjectFile file;
    file.fields.name = name;
    file.fields.date = date;
    file.source = source;
    return file;
  }

  Project MakeProject(std::vector<ProjectFile> files) {
    Project p;
    p.file = scratch_.Path() / "project.toml";
    p.dir = scratch_.Path();
    p.settings.ProductName = "Hello";
    p.settings.SetScriptOption(ScriptOption::kCompressedArchive, true);
    p.settings.ProductOptions = ProductOption::kKeepAfterSection;
    p.settings.Languages.Names.Append(String::Wide(reinterpret_cast<const WChar*>(u"English")));
    p.settings.Languages.Texts.Append().Append(String::Wide(reinterpret_cast<const WChar*>(u"Hello")));
    p.files = std::move(files);
    return p;
  }

  // Builds the project into setup.exe in the scratch folder and returns its bytes.
  std::vector<uint8_t> BuildSetup(const Project& p) {
    std::vector<uint8_t> setup;
    std::string error;
    EXPECT_TRUE(BuildSetupBytes(p, tvtest::StandInEngine(), BuildOptions{}, setup, error)) << error;
    Save(setup);
    return setup;
  }
  void Save(const std::vector<uint8_t>& bytes) { tvtest::WriteBytes(SetupPath(), bytes); }
  std::string SetupPath() const { return (scratch_.Path() / "setup.exe").string(); }

  struct Run {
    int code;
    std::string out;
    std::string err;
  };
  Run Command(int (*command)(int, char**), std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const int code = command(static_cast<int>(argv.size()), argv.data());
    Run run{code, ::testing::internal::GetCapturedStdout(), ::testing::internal::GetCapturedStderr()};
    return run;
  }

  // Where the archive starts in the file, from the header the builder wrote.
  size_t ArchiveStart(const std::vector<uint8_t>& bytes) {
    SetupFile setup;
    EXPECT_EQ(ParseSetupBytes(bytes, setup).status, SetupLoad::kOk);
    archiveSize_ = static_cast<size_t>(setup.header.archiveSize);
    checksumAt_ = static_cast<size_t>(setup.section.rawDataOffset) + 4 + 7 + 4 * 7;
    return static_cast<size_t>(setup.section.rawDataOffset) + setup.header.archiveOffset;
  }

  tvtest::ScratchFolder scratch_;
  int sources_ = 0;
  size_t archiveSize_ = 0;
  size_t checksumAt_ = 0;  // the header's archive checksum field
};

const FileStamp kDate{2024, 3, 31, 1, 30, 15};

TEST_F(ArchiveCommands, ListShowsEveryRecord) {
  ProjectFile shared = File("lib.dll", "library", kDate);
  shared.fields.kind = FileKind::kShared;
  ProjectFile docs = File("notes.txt", "notes", FileStamp{});
  docs.fields.destination = "%InstallDir%\\docs\\";
  docs.fields.flags = FileFlag::kStartMenuShortcut | FileFlag::kOnlyIfMissing;
  BuildSetup(MakeProject({File("readme.txt", "Hello, world.", kDate), shared, docs}));
  const Run run = Command(RunList, {"list", SetupPath()});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "name\tkind\tflags\tsize\tdate\tdestination\n"
            "readme.txt\tfile\t-\t13\t2024-03-31 01:30:15\t(installation folder)\n"
            "lib.dll\tshared\t-\t7\t2024-03-31 01:30:15\t(shared folder)\n"
            "notes.txt\tfile\tstart-menu-shortcut,only-if-missing\t5\t-\t%InstallDir%\\docs\\\n");
}

TEST_F(ArchiveCommands, VerifyPassesABuiltSetupAndExtractWritesItsFiles) {
  BuildSetup(MakeProject({File("readme.txt", "Hello, world.", kDate), File("bin\\tools\\app.cfg", "x=1", kDate)}));
  const Run verify = Command(RunVerify, {"verify", SetupPath()});
  EXPECT_EQ(verify.code, 0) << verify.err;
  EXPECT_EQ(verify.out, "OK: 2 files, 16 bytes\n");

  const fs::path out = scratch_.Path() / "out";
  const Run extract = Command(RunExtract, {"extract", SetupPath(), out.string()});
  EXPECT_EQ(extract.code, 0) << extract.err;
  const std::vector<uint8_t> readme = tvtest::ReadBytes(out / "readme.txt");
  EXPECT_EQ(std::string(readme.begin(), readme.end()), "Hello, world.");
  const std::vector<uint8_t> cfg = tvtest::ReadBytes(out / "bin" / "tools" / "app.cfg");
  EXPECT_EQ(std::string(cfg.begin(), cfg.end()), "x=1");
  // The record's date is UTC: 2024-03-31 01:30:15 is 1711848615 seconds after 1970.
  const auto written = fs::last_write_time(out / "readme.txt");
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(fs::file_time_type::clock::to_sys(written).time_since_epoch());
  EXPECT_EQ(seconds.count(), 1711848615);
}

TEST_F(ArchiveCommands, HelpOnEveryCommand) {
  for (auto command : {RunList, RunExtract, RunVerify}) {
    const Run run = Command(command, {"x", "--help"});
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("usage: tolvarine "), std::string::npos) << run.out;
  }
  EXPECT_EQ(Command(RunExtract, {"extract", SetupPath()}).code, kCommandFailed);
  EXPECT_EQ(Command(RunVerify, {"verify"}).code, kCommandFailed);
}

TEST_F(ArchiveCommands, CorruptionPrintsTheEngineCode) {
  const std::vector<uint8_t> built = BuildSetup(MakeProject({File("readme.txt", "Hello, world.", kDate)}));
  const size_t start = ArchiveStart(built);
  struct Case {
    const char* what;
    size_t at;         // byte changed, from the archive's start
    bool fixChecksum;  // the header's archive checksum made to match
    const char* code;
  };
  const Case cases[] = {
      {"archive byte", 12, false, "error code 55"},
      {"block size", 0, true, "error code 63"},
      {"block checksum", 5, true, "error code 62"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = built;
    // The block size grows by one (past the archive, whatever the encoder
    // made of the file); any other byte has a bit flipped.
    if (c.at == 0) StoreU32(bytes.data() + start, LoadU32(bytes.data() + start) + 1);
    else bytes[start + c.at] ^= 0x01;
    if (c.fixChecksum)
      StoreU32(bytes.data() + checksumAt_, PayloadChecksum(bytes.data() + start, static_cast<int64_t>(archiveSize_)));
    Save(bytes);
    for (auto command : {RunList, RunVerify}) {
      const Run run = Command(command, {"x", SetupPath()});
      EXPECT_EQ(run.code, kCommandCorrupt) << c.what;
      EXPECT_NE(run.err.find(c.code), std::string::npos) << c.what << ": " << run.err;
    }
    const Run extract = Command(RunExtract, {"extract", SetupPath(), (scratch_.Path() / "bad").string()});
    EXPECT_EQ(extract.code, kCommandCorrupt) << c.what;
  }
  // One byte appended to a setup whose archive is in the section changes nothing the
  // engine reads; cut inside the archive, the archive's length is wrong.
  std::vector<uint8_t> cut(built.begin(), built.begin() + static_cast<ptrdiff_t>(start + archiveSize_ - 1));
  Save(cut);
  const Run run = Command(RunVerify, {"verify", SetupPath()});
  EXPECT_EQ(run.code, kCommandCorrupt);
}

TEST_F(ArchiveCommands, ArchiveKeptInTheFileEndsAtTheFileEnd) {
  Project p = MakeProject({File("readme.txt", "Hello, world.", kDate)});
  p.settings.ArchiveInFile = 1;
  std::vector<uint8_t> bytes = BuildSetup(p);
  EXPECT_EQ(Command(RunVerify, {"verify", SetupPath()}).code, kCommandOk);
  bytes.push_back(0);
  Save(bytes);
  const Run run = Command(RunVerify, {"verify", SetupPath()});
  EXPECT_EQ(run.code, kCommandCorrupt);
  EXPECT_NE(run.err.find("error code 46"), std::string::npos) << run.err;
}

// Every stored archive byte is covered by the archive checksum. (The script block is
// checked only through its decoded text: zlib may decode a changed byte to the same
// text, copying a run of zeros from another distance, and then nothing changed.)
TEST_F(ArchiveCommands, AnyChangedByteOfTheArchiveFailsVerify) {
  const std::vector<uint8_t> built = BuildSetup(MakeProject({File("readme.txt", "Hello, world.", kDate),
                                                             File("b.bin", std::string(3000, 'b'), kDate)}));
  SetupFile setup;
  ASSERT_EQ(ParseSetupBytes(built, setup).status, SetupLoad::kOk);
  const size_t payload = setup.section.rawDataOffset;
  const size_t archiveStart = payload + setup.header.archiveOffset;
  const size_t archiveEnd = archiveStart + static_cast<size_t>(setup.header.archiveSize);
  for (size_t at = archiveStart; at < archiveEnd; ++at) {
    std::vector<uint8_t> bytes = built;
    bytes[at] ^= 0x20;
    Save(bytes);
    const Run run = Command(RunVerify, {"verify", SetupPath()});
    ASSERT_EQ(run.code, kCommandCorrupt) << "byte " << at - payload << " of the payload: " << run.out << run.err;
    ASSERT_NE(run.err.find("error code "), std::string::npos) << run.err;
  }
}

// A record name that could leave the folder it is joined to makes the setup
// corrupt, as the engine reads it: verify and list print its code, which record
// it is, its name as printable text and why it was refused, and extract writes
// nothing of that record or after it, and nothing outside its folder.
TEST_F(ArchiveCommands, NamesThatLeaveTheFolderAreCorruptRecords) {
  struct Case {
    const char* name;
    const char* shown;  // as the message quotes it
    const char* why;
  };
  const Case cases[] = {
      {"..\\evil.txt", "\"..\\\\evil.txt\"", "the name climbs out of the folder"},
      {"C:\\evil.txt", "\"C:\\\\evil.txt\"", "the name holds a drive or stream colon"},
      {"..\\..\\Windows\\evil.dll", "\"..\\\\..\\\\Windows\\\\evil.dll\"", "the name climbs out of the folder"},
      {"a\x01"
       "b\x1B[2J.txt",
       "\"a\\x01b\\x1B[2J.txt\"", "the name holds a control character"},
  };
  for (const Case& c : cases) {
    const char* name = c.name;
    BuildSetup(MakeProject({File("good.txt", "good", kDate), File(name, "evil", kDate),
                            File("after.txt", "after", kDate)}));
    for (auto command : {RunVerify, RunList}) {
      const Run run = Command(command, {"x", SetupPath()});
      EXPECT_EQ(run.code, kCommandCorrupt) << name;
      EXPECT_NE(run.err.find("error code 70"), std::string::npos) << name << ": " << run.err;
      const std::string named = std::string("record index 1, name ") + c.shown + ": " + c.why + "\n";
      EXPECT_NE(run.err.find(named), std::string::npos) << named << " in " << run.err;
    }
    const fs::path out = scratch_.Path() / "deep" / "out";
    fs::remove_all(scratch_.Path() / "deep");
    const Run run = Command(RunExtract, {"extract", SetupPath(), out.string()});
    EXPECT_EQ(run.code, kCommandCorrupt) << name;
    EXPECT_NE(run.err.find("error code 70"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out.parent_path() / "evil.txt"));
    EXPECT_FALSE(fs::exists(out / "after.txt"));
    std::vector<fs::path> written;
    for (const auto& entry : fs::recursive_directory_iterator(scratch_.Path() / "deep"))
      written.push_back(entry.path());
    EXPECT_EQ(written, (std::vector<fs::path>{out, out / "good.txt"})) << name;
  }
}

// Names the engine accepts but Windows refuses to create are not extracted;
// the other records are.
TEST_F(ArchiveCommands, ExtractRefusesNamesWindowsCannotHold) {
  BuildSetup(MakeProject({File("a*b.txt", "star", kDate), File("x<y.txt", "less", kDate),
                          File("good.txt", "good", kDate)}));
  const fs::path out = scratch_.Path() / "out";
  const Run run = Command(RunExtract, {"extract", SetupPath(), out.string()});
  EXPECT_EQ(run.code, kCommandFailed);
  EXPECT_NE(run.err.find("\"a*b.txt\" not extracted"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("\"x<y.txt\" not extracted"), std::string::npos) << run.err;
  EXPECT_TRUE(fs::exists(out / "good.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 1);
}

#ifndef _WIN32
TEST_F(ArchiveCommands, ExtractDoesNotFollowALinkOutOfTheFolder) {
  BuildSetup(MakeProject({File("bin\\x.txt", "x", kDate)}));
  const fs::path out = scratch_.Path() / "out";
  const fs::path elsewhere = scratch_.Path() / "elsewhere";
  fs::create_directories(out);
  fs::create_directories(elsewhere);
  fs::create_directory_symlink(elsewhere, out / "bin");
  const Run run = Command(RunExtract, {"extract", SetupPath(), out.string()});
  EXPECT_EQ(run.code, kCommandFailed);
  EXPECT_FALSE(fs::exists(elsewhere / "x.txt"));
}
#endif

}  // namespace
}  // namespace tv
