// A wake-up one thread waits for and another gives, remembered when given
// before the wait (an auto-reset event). On Windows a system event, so the
// engine links no thread library; on the host a lock and a condition.
#pragma once

namespace tv {

class WakeSignal {
 public:
  WakeSignal();
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  // False when the system gave no signal: a waiter must not rely on it.
  bool Ready() const { return state_ != nullptr; }
  // Wakes the waiter, or the next Wait when none waits now.
  void Give();
  // Returns once given; takes the wake-up.
  void Wait();

  struct State;

 private:
  State* state_ = nullptr;
};

}  // namespace tv
