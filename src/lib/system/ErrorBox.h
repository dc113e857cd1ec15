// The library's few error message boxes (the "Registry Error" box and the
// "Unable to create process:" box) go through one hook, so that tests can
// capture what would have been shown.
#pragma once

#include "lib/text/String.h"

namespace tv {

// text and caption are UTF-16.
using ErrorBoxHook = void (*)(const WChar* text, const WChar* caption);

// Shows text (a UTF-16 String) in a message box with the error icon, or
// hands it to the installed hook. The caller's last error is kept.
void ShowErrorBox(const String& text, const WChar* caption);

// Null restores the message box.
void SetErrorBoxHook(ErrorBoxHook hook);
ErrorBoxHook GetErrorBoxHook();

// Installs a hook for the lifetime of the object and restores the previous
// one afterwards.
class ScopedErrorBoxHook {
 public:
  explicit ScopedErrorBoxHook(ErrorBoxHook hook) : previous_(GetErrorBoxHook()) { SetErrorBoxHook(hook); }
  ~ScopedErrorBoxHook() { SetErrorBoxHook(previous_); }
  ScopedErrorBoxHook(const ScopedErrorBoxHook&) = delete;
  ScopedErrorBoxHook& operator=(const ScopedErrorBoxHook&) = delete;

 private:
  ErrorBoxHook previous_;
};

}  // namespace tv
