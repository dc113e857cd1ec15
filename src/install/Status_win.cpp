#include "install/Status.h"

#include <windows.h>

#include "engine/EngineState.h"
#include "lib/file/PumpingSleep.h"

namespace tv {

namespace {

struct StatusState {
  StatusView view;
  int text = -1;
  int progress = 0;
  bool shown = false;
  uint32_t shownAt = 0;
  uint32_t minimumTime = 0;
};

// The status line is one for the process: the archive's reader, the file
// steps and the sequence all write to it, and the progress page shows it.
StatusState& State() {
  static StatusState state;
  return state;
}

}  // namespace

void SetStatusView(const StatusView& view) { State().view = view; }

void SetMinimumStatusTime(uint32_t milliseconds) { State().minimumTime = milliseconds; }

void WaitMinimumStatusTime() {
  StatusState& state = State();
  if (!state.shown) return;
  const uint32_t wait = StatusWaitRemaining(state.shownAt, GetTickCount(), state.minimumTime);
  if (wait > 0) SleepPumping(wait);
}

void ShowStatus(int textNumber) {
  StatusState& state = State();
  WaitMinimumStatusTime();
  state.text = textNumber;
  state.shown = true;
  state.shownAt = GetTickCount();
  if (state.view.showText) state.view.showText(EngineText(textNumber));
}

void SetProgress(int percent) {
  StatusState& state = State();
  state.progress = percent;
  if (state.view.showProgress) state.view.showProgress(percent);
}

void ShowCurrentFile(const String& lineW) {
  if (auto show = State().view.showText) show(lineW);
}

int CurrentStatusText() { return State().text; }
int CurrentProgress() { return State().progress; }

}  // namespace tv
