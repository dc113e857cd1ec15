// The language table of a real setup: a text typed with bare line breaks is
// shown with CR LF (normalised once when the engine reads it) while the
// builder's dump gives it back exactly as written; placeholders are replaced
// at each lookup. Seen through the engine's Windows version refusal, which
// text 60 words.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Paths.h"
#include "support/WineProcess.h"

namespace tv {
namespace {

std::string Fixture() { return tvtest::HostPath(std::string(TV_BINARY_DIR) + "/tests/wizard/fixtures/language"); }

TEST(LanguageEngine, TextsAreNormalisedForTheEngineAndKeptForTheBuilder) {
  std::filesystem::remove_all(Fixture());
  std::filesystem::create_directories(Fixture());
  {
    std::ofstream(Fixture() + "\\tool.dat", std::ios::binary) << "tool\r\n";
    std::ofstream project(Fixture() + "\\project.toml", std::ios::binary);
    project << "[product]\nname = \"Lingo\"\ndescription = \"\"\n"
            << "[install]\nminimum_windows = { major = 10, minor = 0, build = 0, platform = 2, service_pack = 0 }\n"
            << "[[files]]\nsource = \"tool.dat\"\n"
            // Deutsch first, English second: English is current.
            << "[[languages]]\nname = \"Deutsch\"\n[languages.texts]\n60 = \"Zu alt\"\n"
            << "[[languages]]\nname = \"English\"\n[languages.texts]\n"
            << "60 = \"<product> needs %s.\\nSecond\\rThird\\n\\rFourth <description>\"\n";
  }
  const std::string builder = tvtest::HostPath(std::string(TV_BINARY_DIR) + "/builder/tolvarine.exe");
  const std::string setup = Fixture() + "\\setup.exe";
  const tvtest::ConsoleRun built =
      tvtest::RunConsole(tvtest::Quote(builder) + " build " + tvtest::Quote(Fixture() + "\\project.toml") +
                         " --engine " + tvtest::Quote(tvtest::HostPath(TV_ENGINE_EXE)) + " -o " + tvtest::Quote(setup));
  ASSERT_EQ(built.exitCode, 0u) << built.output;

  tvtest::RunOptions options;
  options.press = "OK";
  const tvtest::ProgramRun run = tvtest::RunProgram(tvtest::Quote(setup) + " /a", options);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitCode, 1u);
  ASSERT_EQ(run.dialogs.size(), 1u) << run.driverOutput;
  EXPECT_EQ(run.dialogs[0].Text(), tvtest::OneLine("Lingo needs 10.0.\r\nSecond\r\nThird\r\nFourth Lingo"));

  // The dump reads the script without the engine's side effects.
  const tvtest::ConsoleRun dump = tvtest::RunConsole(tvtest::Quote(builder) + " dump " + tvtest::Quote(setup));
  ASSERT_EQ(dump.exitCode, 0u) << dump.output;
  EXPECT_NE(dump.output.find("<product> needs %s.\\nSecond\\rThird\\n\\rFourth <description>"), std::string::npos)
      << dump.output.substr(0, 2000);
  std::filesystem::remove_all(Fixture());
}

}  // namespace
}  // namespace tv
