// Waits that keep the calling thread's window messages flowing, so that a
// wizard window stays responsive while a file operation retries.
#pragma once

#include <cstdint>

namespace tv {

// Handles the messages already waiting, at most 100 of them: a burst of
// input cannot hold the caller inside the pump. Returns the number handled.
int PumpWindowMessages();
inline constexpr int kMaxMessagesPerPump = 100;

// Sleeps for about `milliseconds`, pumping messages whenever they arrive.
void SleepPumping(uint32_t milliseconds);

}  // namespace tv
