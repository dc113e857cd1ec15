// Status texts and the progress value of an installation. Each status text
// stays visible for at least the script's minimum status display time before
// the next one replaces it; the progress page shows both once it exists.
#pragma once

#include <cstdint>
#include <functional>

#include "lib/text/String.h"

namespace tv {

// How long the caller still has to wait before a new status text may replace
// the one shown at shownAtMs, at nowMs (tick counts that may wrap).
uint32_t StatusWaitRemaining(uint32_t shownAtMs, uint32_t nowMs, uint32_t minimumMs);

// The progress page plugs its text and bar in here; until it does, status
// texts and progress are only kept.
struct StatusView {
  std::function<void(const String& textW)> showText;  // UTF-16
  std::function<void(int percent)> showProgress;
};

// The status line of one installation: the run owns it and hands it to the
// steps that write to it (the archive's reader, the file steps, the sequence).
struct StatusLine {
  StatusView view;
  int text = -1;  // the language text shown; -1 before the first
  int progress = 0;
  bool shown = false;
  uint32_t shownAt = 0;  // tick count
  // The script's minimum display time of a status text (milliseconds).
  uint32_t minimumTime = 0;
};

// Plugs the view in and shows it the progress so far.
void PlugStatusView(StatusLine& status, StatusView view);

// Status text n of the language table. Windows only.
void ShowStatus(StatusLine& status, int textNumber);
// Waits until the current status text has been visible long enough.
void WaitMinimumStatusTime(const StatusLine& status);
void SetProgress(StatusLine& status, int percent);
// The progress page's current-file line (UTF-16): the file or link being
// written now. It waits for no minimum time, as status texts do.
void ShowCurrentFile(const StatusLine& status, const String& lineW);

}  // namespace tv
