/*
 * Checks that a built setup can be dumped to a project text that builds the same setup again. Each
 * round trip loads an example project, builds it, dumps the parsed result and extracts the
 * records' files into one folder with the dumped text, then loads and builds that and compares the
 * bytes, once plain and once enciphered. A last test pins what the hello example contains.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "Build.h"
#include "Dump.h"
#include "SetupFile.h"
#include "builder_support.h"
#include "payload/ArchiveReader.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> BuildProject(const Project& project) {
  std::vector<uint8_t> setup;
  std::string error;
  EXPECT_TRUE(BuildSetupBytes(project, tvtest::StandInEngine(), {}, setup, error)) << error;
  return setup;
}

Project LoadExample(const char* file) {
  Project project;
  std::string error;
  EXPECT_TRUE(LoadProject(tvtest::SourcePath(std::string("examples/hello/") + file), project, error)) << error;
  return project;
}

// Writes each record's data below dir at its name, as extracting the setup does.
void ExtractBeside(const SetupFile& setup, const fs::path& dir) {
  // A failing ASSERT leaves just this function, so the caller still goes on after a failed
  // extraction.
  Settings settings;
  ASSERT_EQ(LoadSetupSettings(setup, settings), CorruptionCode::kNone);
  ArchiveFacts facts{setup.header.archiveSize, setup.header.archiveChecksum, setup.header.recordCount, {}};
  for (int32_t i = 0; i < facts.recordCount; ++i) facts.sizeList.push_back(SizeListEntry(setup.header, i));
  const std::span<const uint8_t> archive = ArchiveBytes(setup, settings.ArchiveInFile != 0);
  MemoryArchiveSource source(archive.data(), archive.size());
  ArchiveReader reader(source, 0, facts,
                       {settings.HasScriptOption(ScriptOption::kCompressedArchive),
                        setup.header.enciphered ? setup.header.cipherKey : nullptr});
  FileRecord record;
  while (!reader.AtEnd()) {
    ASSERT_TRUE(reader.Next(record).Ok());
    std::string name(record.name);
    // Names in a setup may hold backslashes, which only Windows takes as separators; with slashes,
    // bin\app.exe lands in a sub-folder on other platforms too.
    for (char& c : name) c = c == '\\' ? '/' : c;
    tvtest::WriteBytes(dir / name, std::vector<uint8_t>(record.data, record.data + record.dataSize));
  }
}

class DumpRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(DumpRoundTrip, ADumpedProjectRebuildsTheSamePayload) {
  tvtest::ScratchFolder scratch(std::string("dump-") + (GetParam()[0] == 'm' ? "minimal" : "hello"));
  for (bool enciphered : {false, true}) {
    Project project = LoadExample(GetParam());
    // Texts that start with a line break keep it through the printed project.
    project.settings.PreInstallationBatch = "\nrem first line\r\n";
    // TOML drops a line break that directly follows the opening quotes of a multi-line string, so
    // a dump that printed these texts plainly would lose the first one.
    project.settings.WizardText = String::Wide(TV_W("\r\n<product>"));
    if (enciphered) {
      project.cipherKey = CipherKey{1, 2, 3, 4, 5, 6, 7, 8};
      project.settings.ProductOptions |= ProductOption::kEnciphered;
    }
    const std::vector<uint8_t> original = BuildProject(project);
    SetupFile setup;
    ASSERT_EQ(ParseSetupBytes(original, setup).status, SetupLoad::kOk);

    toml::table root;
    std::string error;
    ASSERT_TRUE(DumpSetup(setup, "", root, error)) << error;
    const std::string text = DumpText(root, false);
    const fs::path dir = scratch.Path() / (enciphered ? "enciphered" : "plain");
    // The extracted files and dumped.toml share a folder, so the dumped project finds its sources
    // beside itself; both have to be in place before it is built.
    ExtractBeside(setup, dir);
    tvtest::WriteText(dir / "dumped.toml", text);

    Project dumped;
    ASSERT_TRUE(LoadProject(dir / "dumped.toml", dumped, error)) << error << "\n" << text;
    EXPECT_TRUE(dumped.settings.PreInstallationBatch.Equal(project.settings.PreInstallationBatch)) << text;
    // Compares whole setups, engine part included, so the project read from the dump has to match
    // in whatever reaches the output.
    EXPECT_EQ(BuildProject(dumped), original) << text;

    // The JSON form carries the same tables.
    const std::string json = DumpText(root, true);
    EXPECT_NE(json.find("\"files\""), std::string::npos);
    EXPECT_NE(json.find("\"Hello\""), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Examples, DumpRoundTrip, ::testing::Values("tolvarine.toml", "minimal.toml"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // gtest allows only letters, digits and underscores in this name, so
                           // the file name with its dot can't serve; the first letter tells the
                           // two examples apart.
                           return std::string(info.param[0] == 'm' ? "Minimal" : "Hello");
                         });

TEST(Examples, TheHelloProjectHasItsShortcutAndRegistryValue) {
  const Project project = LoadExample("tolvarine.toml");
  ASSERT_EQ(project.files.size(), 3u);
  // The mask drops the other flags, and testing for equality means that no second shortcut bit may
  // be set.
  EXPECT_EQ(project.files[0].fields.flags & FileFlag::kShortcutMask, FileFlag::kStartMenuShortcut);
  EXPECT_NE(std::string(project.settings.Registry2.c_str()).find("Greeting"), std::string::npos);
  EXPECT_EQ(project.files[2].fields.name, "changes.txt");
  // Defaults a new user expects.
  EXPECT_TRUE(project.settings.HasScriptOption(ScriptOption::kUninstallSupport));
  EXPECT_TRUE(project.settings.HasScriptOption(ScriptOption::kLogging));
  EXPECT_NE(project.settings.ProductOptions & ProductOption::kKeepAfterSection, 0u);
  EXPECT_GT(project.settings.Languages.Names.Count(), 0);
}

}  // namespace
}  // namespace tv
