// The worker that reads the next archive block ahead: jobs run one at a time,
// what each side wrote is seen by the other after Post and Wait, and the end
// waits for a job still running.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lib/system/WorkerThread.h"

namespace tv {
namespace {

struct Work {
  std::vector<uint32_t> input;
  uint64_t sum = 0;
  int runs = 0;
};

void SumInput(void* context) {
  auto* work = static_cast<Work*>(context);
  uint64_t sum = 0;
  for (uint32_t v : work->input) sum += v;
  work->sum = sum;
  ++work->runs;
}

TEST(WorkerThread, EachJobSeesWhatWasWrittenBeforeItAndIsSeenAfterWait) {
  WorkerThread worker;
  Work work;
  for (uint32_t round = 1; round <= 200; ++round) {
    // The input changes between jobs, as the next block's position does.
    work.input.assign(round, round);
    ASSERT_TRUE(worker.Post(&SumInput, &work));
    EXPECT_TRUE(worker.Busy());
    worker.Wait();
    EXPECT_FALSE(worker.Busy());
    ASSERT_EQ(work.sum, uint64_t{round} * round) << round;
    ASSERT_EQ(work.runs, int(round));
  }
}

TEST(WorkerThread, ASecondJobBeforeWaitIsRefusedAndWaitWithoutAJobReturns) {
  WorkerThread worker;
  worker.Wait();
  Work work;
  work.input = {1, 2, 3};
  ASSERT_TRUE(worker.Post(&SumInput, &work));
  // The caller runs the job itself then: two jobs never run at once.
  EXPECT_FALSE(worker.Post(&SumInput, &work));
  worker.Wait();
  worker.Wait();
  EXPECT_EQ(work.sum, 6u);
  EXPECT_EQ(work.runs, 1);
}

TEST(WorkerThread, TheEndWaitsForTheJobInProgress) {
  Work work;
  work.input.assign(1u << 20, 3);
  {
    WorkerThread worker;
    ASSERT_TRUE(worker.Post(&SumInput, &work));
  }
  EXPECT_EQ(work.sum, uint64_t{3} << 20);
  EXPECT_EQ(work.runs, 1);
  // A worker never posted to starts no thread and ends at once.
  WorkerThread idle;
}

}  // namespace
}  // namespace tv
