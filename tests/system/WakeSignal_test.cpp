// The wake-up the archive reader gives a worker paused for room: one given
// before the wait is kept for it, one given while it waits ends the wait, and
// each is taken by one wait. Runs on the worker of WorkerThread, as there.
#include <gtest/gtest.h>

#include <atomic>

#include "lib/system/WakeSignal.h"
#include "lib/system/WorkerThread.h"

namespace tv {
namespace {

struct Waiter {
  WakeSignal* signal = nullptr;
  std::atomic<int> woken{0};
  int rounds = 0;
};

void WaitRounds(void* context) {
  auto* waiter = static_cast<Waiter*>(context);
  for (int i = 0; i < waiter->rounds; ++i) {
    waiter->signal->Wait();
    ++waiter->woken;
  }
}

TEST(WakeSignal, AWakeUpGivenBeforeTheWaitIsKept) {
  WakeSignal signal;
  ASSERT_TRUE(signal.Ready());
  signal.Give();
  signal.Wait();  // returns: the wake-up was kept
  SUCCEED();
}

TEST(WakeSignal, EachGiveEndsOneWaitOnAnotherThread) {
  WakeSignal signal;
  ASSERT_TRUE(signal.Ready());
  Waiter waiter;
  waiter.signal = &signal;
  waiter.rounds = 100;
  WorkerThread worker;
  ASSERT_TRUE(worker.Post(&WaitRounds, &waiter));
  for (int i = 1; i <= 100; ++i) {
    signal.Give();
    // The waiter takes this wake-up before the next is given.
    while (waiter.woken.load() < i) {
    }
  }
  worker.Wait();
  EXPECT_EQ(waiter.woken.load(), 100);
}

}  // namespace
}  // namespace tv
