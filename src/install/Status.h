// Status texts and the progress value of an installation. Each status text
// stays visible for at least the script's minimum status display time before
// the next one replaces it; the progress page shows both once it exists.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

// How long the caller still has to wait before a new status text may replace
// the one shown at shownAtMs, at nowMs (tick counts that may wrap).
uint32_t StatusWaitRemaining(uint32_t shownAtMs, uint32_t nowMs, uint32_t minimumMs);

// The progress page plugs its text and bar in here; until it does, status
// texts and progress are only kept.
struct StatusView {
  void (*showText)(const String& textW) = nullptr;  // UTF-16
  void (*showProgress)(int percent) = nullptr;
};
void SetStatusView(const StatusView& view);
// The script's minimum display time of a status text (milliseconds).
void SetMinimumStatusTime(uint32_t milliseconds);

// Status text n of the language table. Windows only.
void ShowStatus(int textNumber);
// Waits until the current status text has been visible long enough.
void WaitMinimumStatusTime();
void SetProgress(int percent);
// The progress page's current-file line (UTF-16): the file or link being
// written now. It waits for no minimum time, as status texts do.
void ShowCurrentFile(const String& lineW);

int CurrentStatusText();  // -1 before the first
int CurrentProgress();

}  // namespace tv
