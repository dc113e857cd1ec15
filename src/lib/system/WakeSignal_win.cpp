/*
 * Builds the wake-up on an auto-reset event, which a single wait consumes; several gives before
 * that wait count as one.
 */
#include <windows.h>

#include "lib/system/Owned.h"
#include "lib/system/WakeSignal.h"

namespace tv {

struct WakeSignal::State {
  OwnedProcess event;  // auto-reset
};

WakeSignal::WakeSignal() {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // state_ stays null, so Give does nothing and Wait returns at once.
  if (event == nullptr) return;
  state_ = new State;
  state_->event.Reset(event);
}

WakeSignal::~WakeSignal() { delete state_; }

void WakeSignal::Give() {
  if (state_ != nullptr) SetEvent(state_->event.Get());
}

void WakeSignal::Wait() {
  if (state_ != nullptr) WaitForSingleObject(state_->event.Get(), INFINITE);
}

}  // namespace tv
