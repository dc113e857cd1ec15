// Ending processes, their times, privileges and the version facts of the
// running system.
#include <windows.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "lib/system/Owned.h"
#include "lib/system/Process.h"
#include "lib/system/SystemNames.h"
#include "lib/system/VersionFacts.h"
#include "system/Support.h"

namespace tv {
namespace {

// The recorder with a window, which stays until it is ended.
OwnedProcess StartLingeringRecorder() {
  // The quotes keep a tool path with blanks together as one argument. The line is held in a
  // std::wstring because CreateProcessW needs a buffer it may write to.
  std::wstring line = L"\"" + std::wstring(tvtest::Wide(tvtest::ToolPath("recorder")).w_str()) + L"\" --window";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  std::string log = tvtest::TestFolder("lingering") + "\\recorder.log";
  // The child gets its copy of the environment at creation, so the variable is set just around the
  // start. Clearing it afterwards does not reach the recorder and keeps the path away from
  // programs started later.
  SetEnvironmentVariableA("TV_RECORDER_OUT", log.c_str());
  BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info);
  SetEnvironmentVariableA("TV_RECORDER_OUT", nullptr);
  if (!started) return OwnedProcess();
  // Callers have no use for the thread handle, so a local owner takes it and the process handle
  // alone is handed out.
  const OwnedProcess thread(info.hThread);
  return OwnedProcess(info.hProcess);
}

TEST(Process, TerminateWithExitCodeAndTimes) {
  OwnedProcess child = StartLingeringRecorder();
  ASSERT_TRUE(child);
  EXPECT_EQ(WaitForSingleObject(child.Get(), 200), static_cast<DWORD>(WAIT_TIMEOUT));  // it lingers
  ProcessTimes running;
  ASSERT_TRUE(GetProcessTimesOf(child.Get(), running));
  EXPECT_GT(running.creation, 0u);
  EXPECT_EQ(running.exit, 0u);

  ASSERT_TRUE(TerminateWithExitCode(42, child.Get()));
  // Termination is only requested by the call above and finishes on its own time. Without this
  // wait the exit code could still read as STILL_ACTIVE (259) instead of 42.
  ASSERT_EQ(WaitForSingleObject(child.Get(), 30000), static_cast<DWORD>(WAIT_OBJECT_0));
  DWORD code = 0;
  GetExitCodeProcess(child.Get(), &code);
  EXPECT_EQ(code, 42u);
  ProcessTimes ended;
  ASSERT_TRUE(GetProcessTimesOf(child.Get(), ended));
  // The open handle keeps the process object alive after its end, so the times can still be read
  // and the creation time must be unchanged.
  EXPECT_EQ(ended.creation, running.creation);
  EXPECT_GE(ended.exit, ended.creation);

  ProcessTimes self;
  // A null handle stands for the calling process, which is still running and so has no exit time.
  ASSERT_TRUE(GetProcessTimesOf(nullptr, self));
  EXPECT_GT(self.creation, 0u);
  EXPECT_EQ(self.exit, 0u);
  EXPECT_FALSE(GetProcessTimesOf(reinterpret_cast<void*>(static_cast<ULONG_PTR>(0x1234)), self));
}

TEST(Process, PrivilegesAreSwitchedOnAndOff) {
  ASSERT_TRUE(SetPrivilege(names::kShutdownPrivilege, true));
  EXPECT_TRUE(IsPrivilegeEnabled(names::kShutdownPrivilege));
  ASSERT_TRUE(SetPrivilege(names::kShutdownPrivilege, false));
  EXPECT_FALSE(IsPrivilegeEnabled(names::kShutdownPrivilege));
  EXPECT_TRUE(SetPrivilege(names::kTakeOwnershipPrivilege, true));
  EXPECT_TRUE(SetPrivilege(names::kTakeOwnershipPrivilege, false));
  EXPECT_FALSE(SetPrivilege(L"SeNoSuchPrivilege", true));
}

TEST(VersionFactsOfThisSystem, ReadOnceAndNamed) {
  const VersionFacts& facts = CurrentVersionFacts();
  EXPECT_EQ(&facts, &CurrentVersionFacts());
  EXPECT_TRUE(IsNtFamily(facts));
  EXPECT_GE(facts.major, 5u);
  // The prefix of the test session is 64-bit.
  BOOL wow64 = FALSE;
  IsWow64Process(GetCurrentProcess(), &wow64);
  // This relies on the test program being 32-bit: it then runs under WOW64 exactly when the system
  // is 64-bit.
  EXPECT_EQ(facts.native64, wow64 != FALSE);
  String name = OsName(facts);
  EXPECT_TRUE(name.StartsWith("Windows ")) << name.c_str();
  EXPECT_EQ(name.LastChar() == ' ', false);
  EXPECT_TRUE(OsName(facts, kOsNameNoDetails | kOsNameNoServicePack).StartsWith("Windows "));

  // Concurrent first users see one record.
  std::vector<const VersionFacts*> seen(6);
  std::vector<std::thread> threads;
  // The vector has its full size beforehand and each thread writes its own element, so no lock is
  // needed. The index is captured by value because the loop goes on changing it.
  for (int i = 0; i < 6; ++i) threads.emplace_back([&seen, i] { seen[i] = &CurrentVersionFacts(); });
  for (std::thread& t : threads) t.join();
  for (const VersionFacts* f : seen) EXPECT_EQ(f, &facts);
}

}  // namespace
}  // namespace tv
