// The system's loader is the judge of the executables the builder writes: the setup with
// its payload section, and the engine image cut back out of it, must both start and run.
#include <gtest/gtest.h>

#include <windows.h>

#include "PeAppend.h"
#include "builder_support.h"
#include "lib/system/Owned.h"
#include "payload/PeSections.h"

namespace tv {
namespace {

// Starts the program and returns its exit code. The two high values mark a program that did not
// start and an exit code that could not be read, so neither can be taken for the expected 7.
DWORD RunAndWait(const std::filesystem::path& exe) {
  // CreateProcessW may write to the command line, so it needs a buffer of its own; the quotes keep
  // a path with spaces together.
  std::wstring command = L"\"" + exe.wstring() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(exe.wstring().c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return 0xFFFFFFFFu;
  }
  // The caller has to close the thread handle as well as the process handle, though only the
  // process is waited for.
  const OwnedProcess handle(process.hProcess), thread(process.hThread);
  // A program still running after 60 seconds reports the code 259, which fails the comparison with
  // 7.
  WaitForSingleObject(handle.Get(), 60000);
  DWORD code = 0xFFFFFFFEu;
  GetExitCodeProcess(handle.Get(), &code);
  return code;
}

TEST(BuiltExecutables, SetupAndEngineImageBothRun) {
  tvtest::ScratchFolder scratch("BuiltExecutablesRun");
  const std::vector<uint8_t> engine = tvtest::StandInEngine();
  for (bool exact : {false, true}) {
    // At 300001 bytes the padded form ends in 3103 zeros, while the exact form ends off any
    // alignment, which puts the loader to the test with both.
    std::vector<uint8_t> payload(300001, 0x5A);
    SectionPlan plan;
    std::string error;
    ASSERT_TRUE(PlanSetupSection(engine, payload.size(), exact, plan, error)) << error;
    std::vector<uint8_t> setup = EngineWithSection(engine, plan);
    setup.insert(setup.end(), payload.begin(), payload.end());
    setup.resize(setup.size() + SectionPadding(plan, payload.size()), 0);
    const auto setupPath = scratch.Path() / (exact ? "exact-setup.exe" : "setup.exe");
    tvtest::WriteBytes(setupPath, setup);
    EXPECT_EQ(RunAndWait(setupPath), 7u) << (exact ? "exact" : "padded");

    MemoryByteSource source(setup.data(), setup.size());
    PayloadSection section;
    ASSERT_EQ(LocatePayloadSection(source, section).status, SectionLookup::kFound);
    std::vector<uint8_t> image(EngineImageBufferSize(source, section, ProductOption::kKeepAfterSection));
    EngineImage built;
    ASSERT_EQ(BuildEngineImage(source, section, {ProductOption::kKeepAfterSection, false, 0}, image.data(),
                               image.size(), built),
              CorruptionCode::kNone);
    // Bytes beyond the built length are no part of the image and must not reach the file.
    image.resize(built.length);
    const auto imagePath = scratch.Path() / (exact ? "exact-uninstaller.exe" : "uninstaller.exe");
    tvtest::WriteBytes(imagePath, image);
    EXPECT_EQ(RunAndWait(imagePath), 7u) << (exact ? "exact" : "padded");
  }
}

}  // namespace
}  // namespace tv
