// The engine itself under Wine: every refusal at start must show its message
// through the engine's own error box and end with exit code 1.
#include <gtest/gtest.h>

#include <string>

#include "engine/CommandLine.h"
#include "support/Paths.h"
#include "support/WineProcess.h"

namespace {

std::string EnginePath() { return tvtest::HostPath(TV_ENGINE_EXE); }

struct UsageCase {
  const char* name;
  const char* arguments;
  const char* reason;
};

class EngineUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(EngineUsageTest, ShowsUsageAndExitsWithOne) {
  const UsageCase& c = GetParam();
  const tvtest::ProgramRun run = tvtest::RunProgram(tvtest::Quote(EnginePath()) + " " + c.arguments);
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut) << run.driverOutput;
  EXPECT_EQ(run.exitCode, 1u) << run.driverOutput;
  ASSERT_EQ(run.dialogs.size(), 1u) << run.driverOutput;
  // Before a language table exists, the error caption is the built-in one.
  EXPECT_EQ(run.dialogs[0].caption, "Error");
  EXPECT_EQ(run.dialogs[0].Text(), tvtest::OneLine(tv::UsageText(c.reason, "engine.exe")));
  EXPECT_EQ(run.dialogs[0].pressed, "OK");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EngineUsageTest,
    ::testing::Values(UsageCase{"Illegal", "/a /bogus", "Illegal command line atom:\nbogus"},
                      UsageCase{"Unexpected", "-MIN stray", "Unexpected command line parameter:\nstray"},
                      UsageCase{"UninstallWithoutName", "/u", tv::kProductNameRequired},
                      UsageCase{"UninstallNameWithoutColon", "/a /uProduct", tv::kProductNameRequired},
                      // A '%' in an atom is shown as typed, never taken as a format.
                      UsageCase{"PercentInAtom", "/x%s%n%d", "Illegal command line atom:\nx%s%n%d"}),
    [](const auto& info) { return std::string(info.param.name); });

// An uninstall request with a name never reads the payload and ends with 0,
// whatever the uninstaller reports.
TEST(Engine, UninstallRequestEndsWithZero) {
  tvtest::RunOptions options;
  options.timeoutSeconds = 30;
  const tvtest::ProgramRun run = tvtest::RunProgram(tvtest::Quote(EnginePath()) + " /u:\"No Such Product\"", options);
  ASSERT_TRUE(run.started);
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 0u) << run.driverOutput;
}

}  // namespace
