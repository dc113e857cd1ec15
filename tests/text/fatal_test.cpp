// The fatal exit, the internal fatal error, allocation with retry and the
// out-of-memory report.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "lib/text/Fatal.h"
#include "lib/text/Memory.h"
#include "lib/text/String.h"

// Huge requests must come back as null instead of stopping the sanitizer.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

using ::testing::AllOf;
using ::testing::ExitedWithCode;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Beyond what any allocator can give, on 32-bit Windows as well.
const size_t kHuge = SIZE_MAX - 4095;

// Runs the fatal exit, the internal fatal error, the low-memory handlers and the allocator against
// hooks that print to stderr. A death test runs its statement in a child process and matches the
// exit code and the stderr text, so hooks and handlers set inside it do not reach the other tests.
// Tests outside a death test share the process-wide registries, the advice text and g_released, so
// they undo or reset what they touch. This hook prints the length after a bar, which lets a test
// see where the message ends.
void StderrHook(const char* text) {
  std::fprintf(stderr, "shown: %s|length %d\n", text, int(std::strlen(text)));
  std::fflush(stderr);
}

// The tests never let the library show a message box.
const bool kHookInstalled = (tv::SetFatalMessageHook(StderrHook), true);

TEST(OutOfMemoryReport, LayoutIsTenRowsOfEightWords) {
  ASSERT_TRUE(kHookInstalled);
  uint32_t words[80];
  words[0] = 0x11223344;
  words[1] = 0x55667788;
  // Word i repeats the byte i four times, so a word's place can be read from its digits: the last
  // one, 79, is 0x4F and prints as 4F4F4F4F.
  for (int i = 2; i < 80; ++i) words[i] = uint32_t(i) * 0x01010101u;
  char buffer[2048];
  int32_t n = tv::FormatOutOfMemoryReport(buffer, sizeof buffer, 123, words, 80);
  // The returned count is taken as the length of the text, not the size of the buffer.
  std::string text(buffer, size_t(n));
  const std::string head =
      "Out Of Memory.\r\nAdvice: Make sure the hard drive is not full.\r\nRequested size = 123 (0x0000007B)\r\n\r\n"
      "Stack contents:";
  ASSERT_EQ(text.substr(0, head.size()), head);
  std::string dump = text.substr(head.size());
  std::vector<std::string> rows;
  // Each row starts with a lone carriage return and has none at its end, so a row runs from one
  // '\r' to the next or to the end of the text.
  for (size_t at = 0; at < dump.size();) {
    ASSERT_EQ(dump[at], '\r');
    size_t next = dump.find('\r', at + 1);
    rows.push_back(dump.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    at = next == std::string::npos ? dump.size() : next;
  }
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].substr(0, 17), "11223344 55667788");
  // Eight words of eight digits with seven spaces between them make 71 characters, and the last
  // word starts at column 7 x 9 = 63.
  for (const std::string& row : rows) EXPECT_EQ(row.size(), 8u * 8 + 7) << row;
  EXPECT_EQ(rows[9].substr(63), "4F4F4F4F");
}

TEST(OutOfMemoryReport, AdviceText) {
  tv::SetOutOfMemoryAdvice("Close other programs.");
  char buffer[256];
  // With a count of 0 no stack words are needed, so null may stand for them.
  tv::FormatOutOfMemoryReport(buffer, sizeof buffer, 0x10, nullptr, 0);
  EXPECT_THAT(std::string(buffer), HasSubstr("Advice: Close other programs.\r\nRequested size = 16 (0x00000010)"));
  // The advice is kept for the whole process; the report test above and the allocation death test
  // below expect this default text.
  tv::SetOutOfMemoryAdvice("Make sure the hard drive is not full.");
}

// Counts handler calls across tests, so a test sets it to 0 before it relies on the number.
int g_released = 0;
// Answers true to the first three calls after a reset and false from the fourth on, which gives a
// retry loop an end.
bool ReleasingHandler(void*, size_t) {
  ++g_released;
  return g_released <= 3;
}
bool ThrowingHandler(void*, size_t) { throw 1; }
// Takes itself out of the registry while the registry is being asked, so the round has to cope
// with a list that changes under it.
bool SelfRemovingHandler(void* owner, size_t) {
  tv::UnregisterLowMemoryHandler(owner);
  return true;
}

TEST(LowMemoryHandlers, RequestAsksEveryHandler) {
  int a = 0, b = 0;
  g_released = 0;
  tv::RegisterLowMemoryHandler(&a, ReleasingHandler);
  tv::RegisterLowMemoryHandler(&b, SelfRemovingHandler);
  // One request calls a handler once, not until it has nothing left: the count goes up by one for
  // each round.
  EXPECT_TRUE(tv::RequestMemoryRelease(10));
  EXPECT_EQ(g_released, 1);
  EXPECT_TRUE(tv::RequestMemoryRelease(10));  // b is gone, a still releases
  EXPECT_EQ(g_released, 2);
  tv::UnregisterLowMemoryHandler(&a);
  // With both handlers gone nobody can release anything, and the answer is false.
  EXPECT_FALSE(tv::RequestMemoryRelease(10));
  tv::RegisterLowMemoryHandler(&a, ThrowingHandler);
  EXPECT_FALSE(tv::RequestMemoryRelease(10));  // the exception ends the round
  tv::ClearLowMemoryHandlers();
}

TEST(Allocation, TryAllocateRetriesWhileMemoryIsReleased) {
  int owner = 0;
  g_released = 0;
  tv::RegisterLowMemoryHandler(&owner, ReleasingHandler);
  // No attempt can succeed at this size. Each true answer leads to another attempt, and the first
  // false one ends the loop with null rather than an exception.
  EXPECT_EQ(tv::TryAllocate(kHuge), nullptr);
  EXPECT_EQ(g_released, 4);  // three releases, then the answer "nothing"
  tv::ClearLowMemoryHandlers();
  void* p = tv::TryAllocate(16);
  EXPECT_NE(p, nullptr);
  tv::Free(p);
}

TEST(Allocation, WithoutHandlerThrowsBadAllocation) {
  tv::OutOfMemoryHandler saved = tv::GetOutOfMemoryHandler();
  // Without an out-of-memory handler the failure comes back as an exception the test can catch;
  // with one installed it could end the process. The saved handler is put back at the end.
  tv::SetOutOfMemoryHandler(nullptr);
  int owner = 0;
  tv::RegisterLowMemoryHandler(&owner, ReleasingHandler);
  try {
    tv::Allocate(kHuge);
    ADD_FAILURE() << "no exception";
  } catch (const std::bad_alloc& e) {
    EXPECT_STREQ(e.what(), "bad allocation");
  }
  // The failed allocation empties the registry of low-memory handlers.
  g_released = 0;
  // ReleasingHandler would answer true at a count of 0, so false here, with the count unmoved,
  // shows that the registry is empty and not that the handler had run out.
  EXPECT_FALSE(tv::RequestMemoryRelease(1));
  EXPECT_EQ(g_released, 0);
  tv::SetOutOfMemoryHandler(saved);
}

#if TV_DEATH_TESTS

TEST(FatalExitDeathTest, FormatsShowsAndExitsWithCodeOne) {
  // The bar comes from StderrHook and proves that nothing follows the formatted text.
  EXPECT_EXIT(tv::FatalExit("code %d: %s", 42, "bad"), ExitedWithCode(1), HasSubstr("shown: code 42: bad|"));
}

TEST(FatalExitDeathTest, MessageIsCutAt4095Characters) {
  // The text is 905 characters over the limit, and the hook must see the first 4095 of them with a
  // terminator behind.
  std::string longText(5000, 'x');
  EXPECT_EXIT(tv::FatalExit("%s", longText.c_str()), ExitedWithCode(1), HasSubstr("|length 4095\n"));
}

// Prints before it calls the fatal exit again, so the first message is on stderr even though the
// nested call ends the process.
void ReenteringHook(const char* text) {
  std::fprintf(stderr, "shown: %s\n", text);
  std::fflush(stderr);
  tv::FatalExit("second");
}

TEST(FatalExitDeathTest, SecondFatalExitEndsAtOnce) {
  EXPECT_EXIT(
      {
        tv::SetFatalMessageHook(ReenteringHook);
        tv::FatalExit("first");
      },
      ExitedWithCode(1), AllOf(HasSubstr("shown: first\n"), Not(HasSubstr("second"))));
}

// Prints first and fails afterwards, so the output shows that a callback ran whichever way it
// ends: context "2" throws and context "3" starts a second fatal exit.
void Callback(void* context, const char* text) {
  std::fprintf(stderr, "callback %s: %s\n", static_cast<const char*>(context), text);
  if (std::string(static_cast<const char*>(context)) == "2") throw 2;
  // A fatal exit from a callback does not call the callbacks again.
  if (std::string(static_cast<const char*>(context)) == "3") tv::FatalExit("from callback");
}

// Arrays rather than literals, as the context is a plain void pointer that a string literal does
// not convert to.
char g_one[] = "1";
char g_two[] = "2";
char g_three[] = "3";
char g_gone[] = "gone";

// The three expected lines are matched as one run of text, which checks the order of registration,
// that the exception from "2" does not keep "3" from running, and that the removed context is
// skipped.
TEST(FatalExitDeathTest, CallbacksRunOnceInOrderDespiteFailures) {
  EXPECT_EXIT(
      {
        tv::RegisterAtFatalExit(Callback, g_one);
        tv::RegisterAtFatalExit(Callback, g_gone);
        tv::RegisterAtFatalExit(Callback, g_two);
        tv::RegisterAtFatalExit(Callback, g_three);
        tv::UnregisterAtFatalExit(Callback, g_gone);
        tv::FatalExit("end");
      },
      ExitedWithCode(1),
      AllOf(HasSubstr("callback 1: end\ncallback 2: end\ncallback 3: end\n"), Not(HasSubstr("gone")),
            Not(HasSubstr("from callback"))));
}

TEST(FatalExitDeathTest, InternalFatalErrorNamesModuleAndLine) {
  // The macro must stay on the line right after this one, or the expected number is wrong. The bar
  // after the number keeps a longer number from matching.
  int line = __LINE__ + 1;
  EXPECT_EXIT(TV_INTERNAL_FATAL(), ExitedWithCode(1),
              HasSubstr("shown: Internal Fatal Error\r\nModule: fatal_test.cpp\r\nLine: " + std::to_string(line) +
                        "|"));
}

TEST(FatalExitDeathTest, CheckedCharacterReferenceOutsideTheText) {
  tv::String s("ab");
  // The two characters have the indexes 0 and 1, so 2 is the first one outside. Only the module is
  // matched, since the line number changes with String.cpp.
  EXPECT_EXIT(s.Ref(2) = 'x', ExitedWithCode(1), HasSubstr("Internal Fatal Error\r\nModule: String.cpp\r\n"));
}

// The installed handler turns the failed allocation into a fatal exit with the report. Only the
// first two words of the stack dump are compared.
TEST(FatalExitDeathTest, AllocationFailureEndsInTheReport) {
  EXPECT_EXIT(
      {
        tv::InstallOutOfMemoryHandler();
        tv::Allocate(kHuge);
      },
      ExitedWithCode(1),
      AllOf(HasSubstr("shown: Out Of Memory.\r\nAdvice: Make sure the hard drive is not full.\r\nRequested size = " +
                      std::to_string(kHuge)),
            HasSubstr("Stack contents:\r11223344 55667788 ")));
}

// Never gives up, so a loop that asks it can end only by a limit of its own.
bool AlwaysReleasing(void*, size_t) {
  ++g_released;
  return true;
}

// g_released changes in the child process, where the parent cannot read it, so the count travels
// through stderr.
void PrintReleases(void*, const char*) { std::fprintf(stderr, "released %d times\n", g_released); }

// Every failed attempt up to the 99th is answered by the handler and tried again; the hundredth
// goes to the report without asking it.
TEST(FatalExitDeathTest, HundredthAttemptCannotBeAnsweredByAHandler) {
  EXPECT_EXIT(
      {
        static int owner;
        tv::InstallOutOfMemoryHandler();
        tv::RegisterLowMemoryHandler(&owner, AlwaysReleasing);
        tv::RegisterAtFatalExit(PrintReleases, nullptr);
        g_released = 0;
        tv::Allocate(kHuge);
      },
      ExitedWithCode(1), AllOf(HasSubstr("released 99 times\n"), HasSubstr("shown: Out Of Memory.")));
}

TEST(FatalExitDeathTest, LowMemoryRequestsStopAfterFiftyThousand) {
  EXPECT_EXIT(
      {
        static int owner;
        tv::RegisterLowMemoryHandler(&owner, AlwaysReleasing);
        // Earlier tests of this process may have used a few requests.
        int answered = 0;
        for (int i = 0; i < 50000; ++i) answered += tv::RequestMemoryRelease(1) ? 1 : 0;
        bool stopped = !tv::RequestMemoryRelease(1);
        tv::FatalExit("answered %s, stopped %d", answered > 49000 && answered <= 50000 ? "enough" : "wrong",
                      int(stopped));
      },
      ExitedWithCode(1), HasSubstr("shown: answered enough, stopped 1|"));
}

// Prints the unit count and the first unit as a number, so no character outside ASCII has to pass
// through stderr.
void WideHook(const tv::WChar* text) {
  std::fprintf(stderr, "wide shown: %d units, first %04X\n", tv::WLength(text), unsigned(text[0]));
}

void NarrowCallback(void*, const char* text) { std::fprintf(stderr, "callback: %s\n", text); }

// The callback gets an 8-bit copy in which U+00C4 has become a question mark, while the UTF-16
// hook gets all six units unchanged. StderrHook would print "shown: ? wide", so the last matcher
// proves that the 8-bit hook is not called as well.
TEST(FatalExitDeathTest, Utf16MessageGoesToTheUtf16Hook) {
  EXPECT_EXIT(
      {
        tv::SetFatalMessageHookW(WideHook);
        tv::RegisterAtFatalExit(NarrowCallback, nullptr);
        tv::FatalExitW(tvtest::WP(u"\u00C4 wide"));
      },
      ExitedWithCode(1),
      AllOf(HasSubstr("callback: ? wide\n"), HasSubstr("wide shown: 6 units, first 00C4"), Not(HasSubstr("shown: ?"))));
}

#endif  // TV_DEATH_TESTS

void IgnoreFatalExit(void*, const char*) {}

TEST(FatalExit, CallbackLimitIsOneHundred) {
  static int contexts[101];
  int accepted = 0;
  // The addresses differ, so these are 101 separate registrations and the last is refused. A
  // callback left behind by another test in this process would lower the count.
  for (int& c : contexts) accepted += tv::RegisterAtFatalExit(IgnoreFatalExit, &c) ? 1 : 0;
  EXPECT_EQ(accepted, 100);
  // The last context was never accepted, so this also removes one that is not registered. The next
  // registration shows that the places are free again.
  for (int& c : contexts) tv::UnregisterAtFatalExit(IgnoreFatalExit, &c);
  EXPECT_TRUE(tv::RegisterAtFatalExit(IgnoreFatalExit, nullptr));
  tv::UnregisterAtFatalExit(IgnoreFatalExit, nullptr);
  EXPECT_FALSE(tv::FatalExitUnderWay());
}

}  // namespace
