/*
 * Keeps the text number, progress and display time of a status line and passes each change on to
 * the view, if one is plugged in. A new status text first waits out the display time of the one
 * before it.
 */
#include "install/Status.h"

#include <windows.h>

#include <utility>

#include "engine/EngineState.h"
#include "lib/file/PumpingSleep.h"

namespace tv {

void PlugStatusView(StatusLine& status, StatusView view) {
  status.view = std::move(view);
  if (status.view.showProgress) status.view.showProgress(status.progress);
}

void WaitMinimumStatusTime(const StatusLine& status) {
  if (!status.shown) return;
  const uint32_t wait = StatusWaitRemaining(status.shownAt, GetTickCount(), status.minimumTime);
  if (wait > 0) SleepPumping(wait);
}

void ShowStatus(StatusLine& status, int textNumber) {
  WaitMinimumStatusTime(status);
  status.text = textNumber;
  status.shown = true;
  // Taken after the wait, so the next text's minimum time counts from when this one appears.
  status.shownAt = GetTickCount();
  if (status.view.showText) status.view.showText(EngineText(textNumber));
}

void SetProgress(StatusLine& status, int percent) {
  status.progress = percent;
  if (status.view.showProgress) status.view.showProgress(percent);
}

void ShowCurrentFile(const StatusLine& status, const String& lineW) {
  if (status.view.showText) status.view.showText(lineW);
}

}  // namespace tv
