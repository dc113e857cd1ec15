/*
 * Switches the calling thread's file-system redirection off and on through functions obtained from
 * SystemFunction, with a variant that ends the process on failure.
 */
#include <windows.h>

#include "lib/system/FsRedirection.h"
#include "lib/system/SystemFunctions.h"
#include "lib/system/SystemNames.h"
#include "lib/text/Fatal.h"

namespace tv {

bool DisableFsRedirection(void** token) {
  // The system writes the earlier state through the pointer, so a caller passing null gets this
  // local as the target.
  void* ignored = nullptr;
  return SystemFunction<SystemFn::kWow64DisableWow64FsRedirection>()(token ? token : &ignored) != FALSE;
}

bool RevertFsRedirection(void* token) {
  return SystemFunction<SystemFn::kWow64RevertWow64FsRedirection>()(token) != FALSE;
}

void* RequireFsRedirectionOff() {
  void* token = nullptr;
  if (!DisableFsRedirection(&token)) FatalExit("%s", names::kRedirectionFailed);
  return token;
}

}  // namespace tv
