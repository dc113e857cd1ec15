// Which ending a quiet run reports: a pure decision over what the run noted on
// its way out, so every path to the exit is checked on the host.
#pragma once

#include <optional>

#include "payload/QuietExitCodes.h"

namespace tv {

struct RunEndingFacts {
  // What the step that ended the run said (the mutex, a refused Windows, a
  // corruption report, the completed sequence...); none when it said nothing.
  std::optional<RunEnding> noted;
  // A question was answered with its ending answer (Cancel, No) and nothing
  // was noted after it.
  bool questionDeclined = false;
  // Files or the uninstaller wait for the restart to be replaced.
  bool restartNeeded = false;
};

RunEnding DecideRunEnding(const RunEndingFacts& facts);

}  // namespace tv
