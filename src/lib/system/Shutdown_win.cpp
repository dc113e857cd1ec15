/*
 * Plans a request and carries it out while the shutdown privilege is enabled. A hook in gHook
 * takes the place of both system calls; nested ScopedShutdownHook objects must end in reverse
 * order, as each puts back the hook it found.
 */
#include <windows.h>

#include <atomic>

#include "lib/system/Process.h"
#include "lib/system/Shutdown.h"
#include "lib/system/SystemFunctions.h"
#include "lib/system/SystemNames.h"
#include "lib/system/VersionFacts.h"

namespace tv {
namespace {

std::atomic<ShutdownHook> gHook{nullptr};

bool Carry(const ShutdownRequest& request, uint32_t reason) {
  if (ShutdownHook hook = gHook.load()) return hook(request, reason);
  if (request.power) {
    return SystemFunction<SystemFn::kSetSuspendState>()(request.hibernate, request.force, request.disableWake) != FALSE;
  }
  return ExitWindowsEx(request.exitFlags, reason) != FALSE;
}

}  // namespace

ScopedShutdownHook::ScopedShutdownHook(ShutdownHook hook) : previous_(gHook.exchange(hook)) {}
ScopedShutdownHook::~ScopedShutdownHook() { gHook.store(previous_); }

bool Shutdown(int kind, uint32_t options, uint32_t reason) {
  ShutdownRequest request = PlanShutdown(kind, options, IsVistaOrLater(CurrentVersionFacts()));
  if (!request.valid) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  SetPrivilege(names::kShutdownPrivilege, true);
  bool accepted = Carry(request, reason);
  // Disabling the privilege can change the last error, so the request's own is kept across it.
  DWORD error = GetLastError();
  SetPrivilege(names::kShutdownPrivilege, false);
  SetLastError(error);
  return accepted;
}

}  // namespace tv
