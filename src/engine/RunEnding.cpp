#include "engine/RunEnding.h"

namespace tv {

RunEnding DecideRunEnding(const RunEndingFacts& facts) {
  if (facts.noted) {
    if (*facts.noted == RunEnding::kCompleted && facts.restartNeeded) return RunEnding::kRestartNeeded;
    return *facts.noted;
  }
  // An exit that nobody explained follows a declined question when there was
  // one (the question's caller ends the run), else it is a failure.
  return facts.questionDeclined ? RunEnding::kCancelled : RunEnding::kFailed;
}

}  // namespace tv
