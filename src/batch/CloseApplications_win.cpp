/*
 * Walks the top-level windows once and closes, or asks the user to close, those that match the
 * author's list. CloseApplications puts the list, the phase and the mode into a Pass, and
 * EnumWindows hands it to VisitWindow for each window. VisitWindow gathers the window's facts,
 * lets FindClosingEntry choose an entry and carries out its action. A cancelled question stops the
 * walk and is recorded in the Pass, after which CloseApplications ends the run. Questions,
 * warnings and the exit go through the hooks, with plain Windows calls where a hook is null.
 */
#include "batch/CloseApplications.h"

#include "lib/file/PumpingSleep.h"
#include "lib/system/Owned.h"
#include "payload/LanguageTextNumbers.h"

namespace tv {
namespace {

// wchar_t is 16 bits wide on Windows, so the text can be passed without a copy. The pointer is
// good only while the string lives unchanged.
const wchar_t* Win(const String& textW) { return reinterpret_cast<const wchar_t*>(textW.w_str()); }

String LanguageText(const ApplicationClosingHooks& hooks, int number) {
  return hooks.text ? hooks.text(number) : String();
}

bool AskRetryCancel(const ApplicationClosingHooks& hooks, const String& textW, const String& captionW) {
  if (hooks.askRetryCancel) return hooks.askRetryCancel(textW, captionW);
  // A box that could not be shown returns 0, which counts as Cancel.
  return MessageBoxW(nullptr, Win(textW), Win(captionW), MB_RETRYCANCEL | MB_ICONWARNING | MB_SETFOREGROUND) == IDRETRY;
}

void ShowWarning(const ApplicationClosingHooks& hooks, const String& textW, const String& captionW) {
  if (hooks.showWarning) {
    hooks.showWarning(textW, captionW);
  } else {
    MessageBoxW(nullptr, Win(textW), Win(captionW), MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
  }
}

void ExitRun(const ApplicationClosingHooks& hooks, int exitCode) {
  // ExitProcess does not return but a hook may, so callers must be ready to go on after this call.
  if (hooks.exitRun) {
    hooks.exitRun(exitCode);
  } else {
    ExitProcess(static_cast<UINT>(exitCode));
  }
}

String ReadClassName(HWND window, bool& known) {
  wchar_t buffer[256] = {};
  int n = GetClassNameW(window, buffer, 256);
  // A failed read is reported through known, so that the matching can tell it from a class name
  // that was read.
  known = n > 0;
  return known ? String::Wide(reinterpret_cast<const WChar*>(buffer), n) : String();
}

String ReadTitle(HWND window) {
  int length = GetWindowTextLengthW(window);
  if (length <= 0) return String();
  String title;
  // One character more than the length, for the terminating null. The title can change between the
  // two calls, so the string is cut afterwards to what was really copied.
  title.SetChars(length + 1);
  int n = GetWindowTextW(window, reinterpret_cast<wchar_t*>(title.BufferW()), length + 1);
  title.SetChars(n > 0 ? n : 0);
  return title;
}

void BringForward(HWND window) {
  if (IsIconic(window)) {
    ShowWindow(window, SW_RESTORE);
  } else if (IsZoomed(window)) {
    // SW_SHOWNORMAL would shrink a maximized window to its normal size, so this case is handled
    // apart.
    ShowWindow(window, SW_SHOWMAXIMIZED);
  } else {
    ShowWindow(window, SW_SHOWNORMAL);
  }
  // A hung application must not stop the installation: the notice is given
  // with a time limit.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(window, WM_SHOWWINDOW, TRUE, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, kShowWindowTimeoutMs, &ignored);
  SetForegroundWindow(window);
}

// The whole process ends at once, with all its windows and without a chance to save. If the window
// is already gone or the process may not be opened, nothing happens and the pass goes on.
void EndProcessOf(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId == 0) return;
  OwnedProcess process(OpenProcess(PROCESS_TERMINATE, FALSE, processId));
  if (!process.Get()) return;
  TerminateProcess(process.Get(), 0);
}

// Lives on the stack of CloseApplications and only borrows the list. That is enough because
// EnumWindows returns only when the last callback is done.
struct Pass {
  const Vector<AutoCloseEntry>* entries;
  uint8_t phaseBit;
  ClosingMode mode;
  DWORD ownProcessId;
  bool cancelled = false;
};

// Asks until the window is gone; false when the user cancelled.
bool AskUntilClosed(HWND window, const AutoCloseEntry& entry, const ClosingMode& mode) {
  String captionW = LanguageText(mode.hooks, mode.uninstalling ? langtext::kUninstallTitle : langtext::kPageCaption);
  String questionW =
      ClosingQuestionTextW(LanguageText(mode.hooks, langtext::kCloseApplicationQuestion), entry.ApplicationName);
  // The window is checked before each question, so one that has vanished is not asked about. Retry
  // closes nothing itself; it only leads to another check.
  while (IsWindow(window)) {
    if (!AskRetryCancel(mode.hooks, questionW, captionW)) return false;
  }
  return true;
}

BOOL CALLBACK VisitWindow(HWND window, LPARAM context) {
  Pass& pass = *reinterpret_cast<Pass*>(context);
  WindowFacts facts;
  facts.classNameW = ReadClassName(window, facts.classKnown);
  facts.titleW = ReadTitle(window);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  facts.ownProcess = processId == pass.ownProcessId;
  int32_t index = FindClosingEntry(*pass.entries, pass.phaseBit, facts);
  // TRUE keeps the enumeration going; only a cancelled question returns FALSE.
  if (index < 0) return TRUE;
  const AutoCloseEntry& entry = (*pass.entries)[index];
  switch (entry.Action) {
    case kClosePostClose:
    case kClosePostQuit:
      BringForward(window);
      // Posting does not wait, so the window may still exist when the pass moves on. An
      // application can answer WM_CLOSE with a prompt or refuse it, while WM_QUIT ends the message
      // loop of the window's thread.
      PostMessageW(window, entry.Action == kClosePostClose ? WM_CLOSE : WM_QUIT, 0, 0);
      break;
    case kCloseAskUser:
      if (!AskUntilClosed(window, entry, pass.mode)) {
        pass.cancelled = true;
        return FALSE;
      }
      break;
    case kCloseEndProcess:
      EndProcessOf(window);
      break;
    default:
      break;
  }
  return TRUE;
}

}  // namespace

bool CloseApplications(const Vector<AutoCloseEntry>& entries, uint8_t phaseBit, const ClosingMode& mode) {
  if (entries.IsEmpty()) return true;
  Pass pass{&entries, phaseBit, mode, GetCurrentProcessId()};
  EnumWindows(VisitWindow, reinterpret_cast<LPARAM>(&pass));
  // The flag decides, not the result of EnumWindows, which is zero both for a stopped walk and for
  // a failure.
  if (!pass.cancelled) return true;
  String captionW = LanguageText(mode.hooks, mode.uninstalling ? langtext::kUninstallTitle : langtext::kPageCaption);
  // Automatic mode leaves out this box, but the run still ends with exit code 1.
  if (!mode.automaticMode) {
    ShowWarning(mode.hooks,
                LanguageText(mode.hooks,
                             mode.uninstalling ? langtext::kUninstallationCancelled : langtext::kInstallationCancelled),
                captionW);
  }
  ExitRun(mode.hooks, 1);
  // Reached only when the exit hook returns; the caller must then stop too.
  return false;
}

void FinishInstallationClosing(Vector<AutoCloseEntry>& entries, HWND ownWindow) {
  // The list is cut in place, so this must come after the installation's own pass, which still
  // needs the entries dropped here.
  KeepEntriesForUninstaller(entries);
  SleepPumping(kAfterClosingWaitMs);
  // Comes after the wait, when windows brought forward during the closing have had time to go.
  if (ownWindow) SetForegroundWindow(ownWindow);
}

}  // namespace tv
