#include "install/Status.h"

namespace tv {

uint32_t StatusWaitRemaining(uint32_t shownAtMs, uint32_t nowMs, uint32_t minimumMs) {
  // Unsigned subtraction keeps the elapsed time right across a tick wrap.
  const uint32_t elapsed = nowMs - shownAtMs;
  return elapsed >= minimumMs ? 0 : minimumMs - elapsed;
}

}  // namespace tv
