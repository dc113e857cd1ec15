// A setup built by the builder, then damaged one byte at a time: the engine
// must show the corruption report with the code of the damage (or the
// version message) and end with exit code 1, and an undamaged one read with /a
// must go through the whole archive without a message.
//
// The installations run in the test's Wine prefix: with /a every page takes
// its default, so nothing waits for an answer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/CorruptionText.h"
#include "engine/TextPlaceholders.h"
#include "payload/ByteSource.h"
#include "payload/Corruption.h"
#include "payload/PayloadHeader.h"
#include "payload/PeSections.h"
#include "payload/ScriptReader.h"
#include "payload/Settings.h"
#include "support/Paths.h"
#include "support/WineProcess.h"

namespace tv {
namespace {

using Bytes = std::vector<uint8_t>;

// UTF-8, as the project file holds them.
constexpr char kAuthorReport[] = "Установщик <product> повреждён (100%%, %s). Код ошибки: %d";
constexpr char kAuthorCaption[] = "Ошибка установки";

std::string FixtureDir() { return std::string(TV_BINARY_DIR) + "/tests/startup/fixtures/tampering"; }
std::string Win(const std::string& unixPath) { return tvtest::HostPath(unixPath); }

Bytes ReadBytes(const std::string& path) {
  std::ifstream in(Win(path), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(Win(path), std::ios::binary);
  out << text;
}

// Where the pieces of the payload lie in the setup file.
struct Layout {
  PayloadSection section;
  size_t payload = 0;  // file offset of the payload's first byte
  size_t script = 0;   // of the script block
  size_t scriptSize = 0;
  size_t archive = 0;  // of the archive
  size_t archiveSize = 0;
  uint32_t scriptChecksum = 0;
  uint32_t productOptions = 0;
};

class SetupTampering : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::filesystem::remove_all(Win(FixtureDir()));
    std::filesystem::create_directories(Win(FixtureDir() + "/bin"));
    WriteText(FixtureDir() + "/bin/readme.txt", "A file to install.\r\n");
    std::string big;
    for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + " of the second file\r\n";
    WriteText(FixtureDir() + "/bin/data.txt", big);
    WriteText(FixtureDir() + "/project.toml",
              "[product]\nname = \"Tamper\"\nversion = \"1.0.0\"\n[[files]]\nsource = \"bin/*\"\n"
              // A report text outside code page 1252, with conversions that
              // must stay as written.
              "[[languages]]\nname = \"English\"\n[languages.texts]\n"
              "13 = \"" +
                  std::string(kAuthorReport) + "\"\n21 = \"" + std::string(kAuthorCaption) + "\"\n");
    const std::string builder = tvtest::HostPath(std::string(TV_BINARY_DIR) + "/builder/tolvarine.exe");
    build_ =
        tvtest::RunConsole(tvtest::Quote(builder) + " build " + tvtest::Quote(Win(FixtureDir() + "/project.toml")) +
                           " --engine " + tvtest::Quote(tvtest::HostPath(TV_ENGINE_EXE)) + " -o " +
                           tvtest::Quote(Win(SetupPath())));
    setup_ = ReadBytes(SetupPath());
  }
  static void TearDownTestSuite() { std::filesystem::remove_all(Win(FixtureDir())); }

  void SetUp() override {
    ASSERT_EQ(build_.exitCode, 0u) << build_.output;
    ASSERT_FALSE(setup_.empty());
    const MemoryByteSource source(setup_.data(), setup_.size());
    ASSERT_EQ(LocatePayloadSection(source, layout_.section).status, SectionLookup::kFound);
    layout_.payload = layout_.section.rawDataOffset;
    PayloadHeader header;
    ASSERT_EQ(DecodePayloadHeader(setup_.data() + layout_.payload, layout_.section.rawSize, header).status,
              HeaderStatus::kOk);
    layout_.script = layout_.payload + header.scriptOffset;
    layout_.scriptSize = static_cast<size_t>(header.scriptPackedSize);
    layout_.archive = layout_.payload + header.archiveOffset;
    layout_.archiveSize = static_cast<size_t>(header.archiveSize);
    layout_.scriptChecksum = header.scriptChecksum;
    layout_.productOptions = header.productOptions;
    ASSERT_FALSE(header.enciphered);
    ASSERT_GT(layout_.archiveSize, 16u);
    ASSERT_EQ(ReadScriptBlock(setup_.data() + layout_.script, layout_.scriptSize, layout_.scriptChecksum,
                              layout_.productOptions, nullptr, settings_),
              CorruptionCode::kNone);
  }

  static std::string SetupPath() { return FixtureDir() + "/setup.exe"; }

  // A copy of the setup with `change` applied, written beside it.
  std::string Variant(const std::string& name, const std::function<void(Bytes&)>& change) {
    Bytes bytes = setup_;
    change(bytes);
    const std::string path = FixtureDir() + "/" + name + ".exe";
    std::ofstream(Win(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return Win(path);
  }

  static std::string BuiltInReport(int code) {
    char text[1024];
    std::snprintf(text, sizeof(text), kBuiltInCorruptionText, code);
    return text;
  }

  // Found once the script has been read: the language's text 13 and caption 21.
  std::string LanguageReport(int code) const {
    const String& text13 = LanguageText(settings_.Languages, 13, settings_.CurrentLanguage);
    if (text13.IsEmpty()) return BuiltInReport(code);
    TextPlaceholders values;
    values.product = String::Wide(L"Tamper");
    const String text = FormatCorruptionText(ReplaceTextPlaceholders(text13, values), code);
    return Utf8(std::wstring(text.w_str(), static_cast<size_t>(text.Chars())));
  }
  std::string LanguageCaption() const {
    const String& text21 = LanguageText(settings_.Languages, 21, settings_.CurrentLanguage);
    return text21.IsEmpty() ? "Error" : Utf8(std::wstring(text21.w_str(), static_cast<size_t>(text21.Chars())));
  }

  static std::string Utf8(const std::wstring& text) {
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
  }

  static void ExpectMessage(const tvtest::ProgramRun& run, const std::string& caption, const std::string& text) {
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.timedOut) << run.driverOutput;
    EXPECT_EQ(run.exitCode, 1u) << run.driverOutput;
    ASSERT_EQ(run.dialogs.size(), 1u) << run.driverOutput;
    EXPECT_EQ(run.dialogs[0].caption, caption);
    EXPECT_EQ(run.dialogs[0].Text(), tvtest::OneLine(text));
  }

  static tvtest::ConsoleRun build_;
  static Bytes setup_;
  Layout layout_;
  Settings settings_;
};

tvtest::ConsoleRun SetupTampering::build_;
Bytes SetupTampering::setup_;

TEST_F(SetupTampering, IntactSetupReadsWholeArchiveInAutomaticMode) {
  const tvtest::ProgramRun run = tvtest::RunProgram(tvtest::Quote(Win(SetupPath())) + " /a");
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut);
  EXPECT_TRUE(run.dialogs.empty()) << run.driverOutput;
  // Every end of an installation is exit code 1.
  EXPECT_EQ(run.exitCode, 1u);
}

TEST_F(SetupTampering, HeaderDamageShowsBuiltInReport) {
  struct Case {
    const char* name;
    size_t fieldOffset;  // from the payload's first byte
    uint8_t value;
    int code;
  };
  // Magic at 0; the version text "31.0.1" + NUL at 4; then product options
  // (4 bytes) and the script packed size at 15.
  const Case cases[] = {
      {"magic", 0, 0x00, 20},
      {"packed-size-negative", 15 + 3, 0x80, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Variant(c.name, [&](Bytes& b) { b[layout_.payload + c.fieldOffset] = c.value; });
    ExpectMessage(tvtest::RunProgram(tvtest::Quote(path) + " /a"), "Error", BuiltInReport(c.code));
  }
}

TEST_F(SetupTampering, OtherEngineVersionIsRefusedByName) {
  const std::string path = Variant("version", [&](Bytes& b) {
    ASSERT_EQ(std::memcmp(&b[layout_.payload + 4], "31.0.1", 7), 0);
    b[layout_.payload + 4 + 5] = '2';
  });
  char text[512];
  std::snprintf(text, sizeof(text), kVersionMismatchFormat, "Tolvarine Setup", "31.0.2", "Tolvarine Setup");
  ExpectMessage(tvtest::RunProgram(tvtest::Quote(path)), "Error", text);
}

TEST_F(SetupTampering, ScriptByteChangedShowsCodeOfTheDamage) {
  // The last byte holds the stream's own check; one in the middle damages the
  // compressed data or the decoded script. The reader's own verdict on the
  // damaged block is the code the engine must show.
  for (const size_t at : {layout_.scriptSize - 1, layout_.scriptSize / 2, size_t{3}}) {
    SCOPED_TRACE(at);
    Bytes block(setup_.begin() + static_cast<std::ptrdiff_t>(layout_.script),
                setup_.begin() + static_cast<std::ptrdiff_t>(layout_.script + layout_.scriptSize));
    block[at] ^= 0x5A;
    Settings damaged;
    const CorruptionCode expected =
        ReadScriptBlock(block.data(), block.size(), layout_.scriptChecksum, layout_.productOptions, nullptr, damaged);
    ASSERT_NE(expected, CorruptionCode::kNone);
    const std::string path = Variant("script-" + std::to_string(at), [&](Bytes& b) { b[layout_.script + at] ^= 0x5A; });
    const tvtest::ProgramRun run = tvtest::RunProgram(tvtest::Quote(path) + " /a");
    // A damage found before the language table is read uses the built-in text.
    ASSERT_EQ(run.dialogs.size(), 1u) << run.driverOutput;
    // Found before or after the language table was read: the built-in text or
    // the author's; both end with the code.
    const std::string text = run.dialogs[0].Text();
    const std::string tail = ": " + std::to_string(ToInt(expected));
    EXPECT_TRUE(text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0) << text;
    EXPECT_EQ(run.exitCode, 1u);
  }
  // The stream's check value is always caught by the inflater.
  const std::string last = Variant("script-last", [&](Bytes& b) { b[layout_.script + layout_.scriptSize - 1] ^= 1; });
  ExpectMessage(tvtest::RunProgram(tvtest::Quote(last) + " /a"), "Error", BuiltInReport(47));
}

TEST_F(SetupTampering, ArchiveByteChangedShowsLanguagesReport) {
  const std::string path = Variant("archive", [&](Bytes& b) { b[layout_.archive + layout_.archiveSize / 2] ^= 0x01; });
  // Found after the script: the language table's texts apply, in UTF-16 all
  // the way (no "?" for the letters outside code page 1252).
  EXPECT_EQ(LanguageCaption(), kAuthorCaption);
  EXPECT_EQ(LanguageReport(55), "Установщик Tamper повреждён (100%, %s). Код ошибки: 55");
  ExpectMessage(tvtest::RunProgram(tvtest::Quote(path) + " /a"), LanguageCaption(), LanguageReport(55));
}

TEST_F(SetupTampering, CommandLineNameWithoutExtensionFallsBackToModule) {
  // The name at the front of the command line does not exist even with ".EXE"
  // added; the engine opens its module file and finds the damaged archive.
  const std::string path = Variant("fallback", [&](Bytes& b) { b[layout_.archive + layout_.archiveSize / 2] ^= 0x01; });
  tvtest::RunOptions options;
  options.applicationName = path;
  ExpectMessage(tvtest::RunProgram("no-such-program /a", options), LanguageCaption(), LanguageReport(55));
}

TEST_F(SetupTampering, CommandLineNamingAnotherProgramReadsTheRunningOne) {
  // The running program has no payload while the file named on the command
  // line has one: the payload's place in that file says nothing about the
  // running image, so the engine reads its own module instead.
  tvtest::RunOptions options;
  options.applicationName = tvtest::HostPath(TV_ENGINE_EXE);
  ExpectMessage(tvtest::RunProgram(tvtest::Quote(Win(SetupPath())) + " /a", options), "Error", kNoInstallationDataText);

  // And the other way round: a damaged setup started under the plain
  // engine's name still reads its own archive.
  const std::string damaged =
      Variant("other-way", [&](Bytes& b) { b[layout_.archive + layout_.archiveSize / 2] ^= 0x01; });
  options.applicationName = damaged;
  ExpectMessage(tvtest::RunProgram(tvtest::Quote(tvtest::HostPath(TV_ENGINE_EXE)) + " /a", options), LanguageCaption(),
                LanguageReport(55));
}

TEST_F(SetupTampering, OwnFileGoneEndsWithErrorCodeOne) {
  // The running program's file is renamed before its first instruction: the
  // name on the command line and the module file name both lead nowhere.
  const std::string path = Variant("gone", [](Bytes&) {});
  const std::string moved = path + ".moved";
  tvtest::RunOptions options;
  options.beforeStart = [&] { ASSERT_TRUE(MoveFileA(path.c_str(), moved.c_str())) << GetLastError(); };
  const tvtest::ProgramRun run = tvtest::RunProgram(tvtest::Quote(path), options);
  MoveFileA(moved.c_str(), path.c_str());
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 1u) << run.driverOutput;
  ASSERT_EQ(run.dialogs.size(), 1u) << run.driverOutput;
  EXPECT_EQ(run.dialogs[0].caption, "Error");
  // The system's own wording of the error follows; only its number is fixed.
  const std::string expected =
      tvtest::OneLine("Error code 1: The installer could not open itself.\r\nFilename: " + path + "\r\nError #2: ");
  EXPECT_EQ(run.dialogs[0].Text().substr(0, expected.size()), expected) << run.dialogs[0].Text();
}

TEST_F(SetupTampering, CommandLineNamingAFileThatIsNoProgramReadsTheRunningOne) {
  // A file of that name exists beside the engine but is no program at all
  // (its PE header offset is out of range); the running setup still finds its
  // own payload, damaged archive included.
  const std::string damaged = Variant("real", [&](Bytes& b) { b[layout_.archive + layout_.archiveSize / 2] ^= 0x01; });
  const std::string decoy = FixtureDir() + "/decoy.exe";
  WriteText(decoy, std::string(64, 'x') + std::string(4000, '\0'));
  tvtest::RunOptions options;
  options.applicationName = damaged;
  ExpectMessage(tvtest::RunProgram(tvtest::Quote(Win(decoy)) + " /a", options), LanguageCaption(), LanguageReport(55));
}

TEST(EngineWithoutPayload, ShowsNoInstallationData) {
  tvtest::RunOptions options;
  const tvtest::ProgramRun run = tvtest::RunProgram(tvtest::Quote(tvtest::HostPath(TV_ENGINE_EXE)), options);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 1u) << run.driverOutput;
  ASSERT_EQ(run.dialogs.size(), 1u) << run.driverOutput;
  EXPECT_EQ(run.dialogs[0].caption, "Error");
  EXPECT_EQ(run.dialogs[0].Text(), tvtest::OneLine(kNoInstallationDataText));
}

}  // namespace
}  // namespace tv
