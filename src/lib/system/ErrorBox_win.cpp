/*
 * Sends an error text to the installed hook or, when none is set, to a message box without an
 * owner window.
 */
#include <windows.h>

#include <atomic>

#include "lib/system/ErrorBox.h"

namespace tv {
namespace {
std::atomic<ErrorBoxHook> gHook{nullptr};
}  // namespace

void SetErrorBoxHook(ErrorBoxHook hook) { gHook.store(hook); }
ErrorBoxHook GetErrorBoxHook() { return gHook.load(); }

void ShowErrorBox(const String& text, const WChar* caption) {
  DWORD savedError = GetLastError();
  // Loaded once, so the pointer tested is the pointer called even if another thread swaps the hook
  // in between.
  if (ErrorBoxHook hook = gHook.load()) {
    hook(text.w_str(), caption);
  } else {
    MessageBoxW(nullptr, text.w_str(), caption, MB_OK | MB_ICONERROR);
  }
  SetLastError(savedError);
}

}  // namespace tv
