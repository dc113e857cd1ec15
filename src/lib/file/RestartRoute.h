// Which mechanism registers a restart-time operation. Portable, so that the
// routes of systems the tests do not run on are checked too.
#pragma once

namespace tv {

enum class RestartRoute {
  kDelayedMove,  // the system's delayed move registered it
  kWininit,      // write a "[rename]" line of wininit.ini
  kFail,         // report the delayed move's error
};

struct RestartFacts {
  bool windows9x = false;        // 95/98/ME: no delayed move at all
  bool delayedMoveDone = false;  // MoveFileExW was there and succeeded
  bool wininitExists = false;    // wininit.exe in the Windows folder
};

inline RestartRoute ChooseRestartRoute(const RestartFacts& facts) {
  if (facts.windows9x) return RestartRoute::kWininit;
  if (facts.delayedMoveDone) return RestartRoute::kDelayedMove;
  return facts.wininitExists ? RestartRoute::kWininit : RestartRoute::kFail;
}

}  // namespace tv
