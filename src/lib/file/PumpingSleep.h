// Sleeping while the calling thread's window messages keep flowing, so that a
// wizard window stays responsive while a file operation waits to retry.
#pragma once

#include <cstdint>

namespace tv {

// Sleeps for about `milliseconds`, pumping messages (at most 100 per pump)
// whenever they arrive.
void SleepPumping(uint32_t milliseconds);

}  // namespace tv
