// Guarded calls under Wine's real exception dispatch: faults end the call and
// the process goes on; foreign handlers below the guard still come first.
#include <windows.h>

#include <gtest/gtest.h>

#include "lib/system/CrashGuard.h"

namespace tv {
namespace {

// Runs bodies that fault, raise, overflow the stack or simply return through CallGuarded, and
// checks the returned flag, the exception code handed back and the thread's handler chain
// afterwards. The globals are volatile so that the compiler cannot see ahead that the pointer is
// null or the divisor zero and remove or rewrite the fault.
int* volatile nullTarget = nullptr;
volatile int zero = 0;
volatile int seven = 7;

// Gives the recursion an end the compiler must allow for; 2^30 frames of over 4 KB would need more
// than 4 TB, so the stack runs out first.
volatile int unreachableDepth = 1 << 30;

// Adding block[0] after the inner call keeps it from becoming a tail call, which could turn the
// recursion into a loop that uses no stack.
__attribute__((noinline)) int Recurse(int depth) {
  volatile char block[4096];
  block[0] = static_cast<char>(depth);
  if (depth == unreachableDepth) return 0;
  return Recurse(depth + 1) + block[0];
}

// On 32-bit x86 Windows, fs:0 holds the head of the thread's list of exception handlers.
void* ExceptionChain() {
  void* head;
  __asm__ __volatile__("movl %%fs:0, %0" : "=r"(head));
  return head;
}

TEST(CrashGuard, FaultsEndTheCallWithTheirCode) {
  struct Case {
    const char* label;
    void (*body)(void*);
    uint32_t code;
  } cases[] = {
      {"access violation", [](void*) { *nullTarget = 1; }, EXCEPTION_ACCESS_VIOLATION},
      {"division by zero", [](void*) { seven = seven / zero; }, EXCEPTION_INT_DIVIDE_BY_ZERO},
      {"raised error", [](void*) { RaiseException(0xE0001234, 0, 0, nullptr); }, 0xE0001234},
      {"other runtime's C++ exception", [](void*) { RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 0, nullptr); },
       0xE06D7363},
  };
  for (const Case& c : cases) {
    // Reset for each case, so a code left from the previous one cannot pass.
    uint32_t code = 0;
    EXPECT_FALSE(CallGuarded(c.body, nullptr, &code)) << c.label;
    EXPECT_EQ(code, c.code) << c.label;
  }
}

TEST(CrashGuard, ABodyThatReturnsIsTrueAndLeavesTheChainAsItWas) {
  int calls = 0;
  void* before = ExceptionChain();
  EXPECT_TRUE(CallGuarded([&] { ++calls; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ExceptionChain(), before);
  // The guard's record must also be unlinked when the body faults instead of returning.
  EXPECT_FALSE(CallGuarded([] { *nullTarget = 2; }));
  EXPECT_EQ(ExceptionChain(), before);
}

TEST(CrashGuard, StackOverflowIsCaughtMoreThanOnce) {
  // An overflow uses up the stack's guard page; unless that is restored, the second round would
  // end the process instead of raising the exception again.
  for (int round = 0; round < 2; ++round) {
    uint32_t code = 0;
    EXPECT_FALSE(CallGuarded([] { Recurse(0); }, &code)) << round;
    EXPECT_EQ(code, uint32_t{EXCEPTION_STACK_OVERFLOW}) << round;
  }
}

TEST(CrashGuard, InnerGuardCatchesAndOuterCallReturns) {
  bool innerReturned = true;
  uint32_t innerCode = 0;
  // The inner guard takes the fault, so the outer body returns normally and its call is true.
  EXPECT_TRUE(CallGuarded([&] { innerReturned = CallGuarded([] { *nullTarget = 3; }, &innerCode); }));
  EXPECT_FALSE(innerReturned);
  EXPECT_EQ(innerCode, uint32_t{EXCEPTION_ACCESS_VIOLATION});
}

LONG WINAPI ContinueOurWarning(EXCEPTION_POINTERS* info) {
  return info->ExceptionRecord->ExceptionCode == 0x80001234u ? EXCEPTION_CONTINUE_EXECUTION : EXCEPTION_CONTINUE_SEARCH;
}

// A warning (severity 2) is not a crash: the guard lets it pass to the
// handlers above it, here the process's last-chance filter, which continues it.
TEST(CrashGuard, WarningsPassOn) {
  bool continued = false;
  LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(&ContinueOurWarning);
  EXPECT_TRUE(CallGuarded([&] {
    // Raised without the noncontinuable flag, so once the filter continues it, execution resumes
    // at the next statement.
    RaiseException(0x80001234u, 0, 0, nullptr);
    continued = true;
  }));
  // The filter is process-wide, so the earlier one is put back for the tests that follow.
  SetUnhandledExceptionFilter(previous);
  EXPECT_TRUE(continued);
}

}  // namespace
}  // namespace tv
