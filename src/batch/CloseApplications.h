// Closing the running applications that the author listed (AutoClose
// entries) before files are replaced or removed. Windows only.
//
// The questions, the language texts and the end of the run belong to the
// engine; it hands them in through hooks, so this library never depends on
// the engine itself.
#pragma once

#include <windows.h>

#include <cstdint>

#include "batch/WindowMatch.h"
#include "lib/text/String.h"
#include "lib/text/Vector.h"
#include "payload/Settings.h"

namespace tv {

struct ApplicationClosingHooks {
  // Language text n, UTF-16, placeholders replaced; empty when unknown.
  String (*text)(int number) = nullptr;
  // The retry/cancel question with the warning icon; true for Retry.
  bool (*askRetryCancel)(const String& textW, const String& captionW) = nullptr;
  // A warning box with an OK button.
  void (*showWarning)(const String& textW, const String& captionW) = nullptr;
  // Ends the run with the exit code (the engine's exit). Should it return,
  // the pass stops at once.
  void (*exitRun)(int exitCode) = nullptr;
};
struct ClosingMode {
  bool uninstalling = false;
  bool automaticMode = false;
  // Null members fall back to plain message boxes and ExitProcess.
  ApplicationClosingHooks hooks;
};

// One pass over the top-level windows: each window gets the first entry whose
// mask holds the phase bit and whose patterns match it. Nothing happens for
// an empty list. False when the user cancelled (the run has then been ended
// through the exit hook).
bool CloseApplications(const Vector<AutoCloseEntry>& entries, uint8_t phaseBit, const ClosingMode& mode);

// The end of the installation's pass: only the entries for the uninstaller
// stay in the list, the program waits 333 ms with its windows responsive, and
// brings its own window (when given) to the foreground.
void FinishInstallationClosing(Vector<AutoCloseEntry>& entries, HWND ownWindow);

inline constexpr DWORD kAfterClosingWaitMs = 333;
// How long a window may take to take WM_SHOWWINDOW before it counts as hung.
inline constexpr UINT kShowWindowTimeoutMs = 2000;

}  // namespace tv
