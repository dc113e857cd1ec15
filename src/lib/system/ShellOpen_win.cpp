/*
 * Opens files through ShellExecuteW, or through a test hook in its place. ShellOpen converts its
 * 8-bit texts and hands over to ShellOpenW, which tries the given verb and, where
 * ShouldRetryElevated agrees, tries once more for elevation. Both tries go through Execute, so a
 * hook sees each of them.
 */
#include <windows.h>

#include <atomic>

#include "lib/system/ErrorCodes.h"
#include "lib/system/RunProgram.h"
#include "lib/system/ShellOpen.h"
#include "lib/system/SystemFunctions.h"
#include "lib/system/SystemNames.h"

namespace tv {
namespace {

std::atomic<ShellExecuteHook> gHook{nullptr};

// ShellExecuteW reads a null verb as the default one, and null parameters or folder as none given.
const WChar* OrNull(const String& text) { return text.Chars() > 0 ? text.w_str() : nullptr; }

int Execute(const WChar* verb, const String& file, const String& parameters, const String& folder, int show) {
  if (ShellExecuteHook hook = gHook.load()) return hook(verb, file.w_str(), OrNull(parameters), OrNull(folder), show);
  auto shellExecute = SystemFunction<SystemFn::kShellExecuteW>();
  if (!shellExecute) return 0;  // no shell: out of resources, as the shell says it
  HINSTANCE answer = shellExecute(nullptr, verb, file.w_str(), OrNull(parameters), OrNull(folder), show);
  // The HINSTANCE is only a number in disguise, not a module handle.
  return static_cast<int>(reinterpret_cast<INT_PTR>(answer));
}

}  // namespace

void SetShellExecuteHook(ShellExecuteHook hook) { gHook.store(hook); }

bool ShellOpenW(const String& file, const String& parameters, const String& folder, const String& verb,
                int showCommand) {
  if (file.Chars() == 0) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  int answer = Execute(OrNull(verb), file, parameters, folder, showCommand);
  if (ShouldRetryElevated(answer, verb)) {
    // The second answer replaces the first, so a declined elevation prompt counts as failure.
    answer = Execute(names::kVerbRunAs, file, parameters, folder, showCommand);
  }
  return answer > 32;
}

bool ShellOpen(const String& file, const String& parameters, const String& folder, const String& verb,
               int showCommand) {
  if (file.IsEmpty()) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return ShellOpenW(WideFromEngineText(file), ToUtf16(parameters, kCodePageAnsi), WideFromEngineText(folder),
                    ToUtf16(verb, kCodePageAnsi), showCommand);
}

}  // namespace tv
