/*
 * Builds the wake-up from a flag guarded by a mutex; the condition variable only announces that
 * the flag changed.
 */
#include <condition_variable>
#include <mutex>

#include "lib/system/WakeSignal.h"

namespace tv {

struct WakeSignal::State {
  std::mutex mutex;
  std::condition_variable changed;
  bool given = false;
};

WakeSignal::WakeSignal() : state_(new State) {}

WakeSignal::~WakeSignal() { delete state_; }

void WakeSignal::Give() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->given = true;
  state_->changed.notify_one();
}

void WakeSignal::Wait() {
  std::unique_lock<std::mutex> lock(state_->mutex);
  // Testing the flag catches an earlier Give and ignores spurious wake-ups.
  state_->changed.wait(lock, [this] { return state_->given; });
  state_->given = false;
}

}  // namespace tv
