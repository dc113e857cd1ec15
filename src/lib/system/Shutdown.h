// Shutting down, restarting, logging off, suspending or hibernating at the
// end of a run.
#pragma once

#include <cstdint>

namespace tv {

enum ShutdownKind : int {
  kShutdownPowerDown = 0,  // shut down
  kShutdownPowerOff = 1,
  kShutdownRestart = 2,
  kShutdownLogOff = 3,
  kShutdownSuspend = 4,
  kShutdownHibernate = 5,
  kShutdownRestartApps = 6,  // restart and reopen registered applications (Vista on)
};

// Option bits of Shutdown.
enum ShutdownOption : uint32_t {
  kShutdownForce = 0x1,        // close applications without asking
  kShutdownDisableWake = 0x2,  // suspend / hibernate: no wake events
};

// What Shutdown asks the system for: ExitWindowsEx with flags, or the power
// library's SetSuspendState.
struct ShutdownRequest {
  bool valid = false;
  bool power = false;      // SetSuspendState instead of ExitWindowsEx
  uint32_t exitFlags = 0;  // ExitWindowsEx flags
  bool hibernate = false;
  bool force = false;
  bool disableWake = false;
};

// The request for a kind and options; invalid for unknown kinds.
ShutdownRequest PlanShutdown(int kind, uint32_t options, bool vistaOrLater);

// Carries out the request with "SeShutdownPrivilege" enabled around it and
// disabled again afterwards; reason is passed to the system unchanged.
// False (invalid parameter) for unknown kinds; suspend and hibernate fail
// where "powrprof.dll" is missing. Windows only.
bool Shutdown(int kind, uint32_t options, uint32_t reason);

// Tests replace the system call: a hook receives the request and reason
// instead, and its answer is the result.
using ShutdownHook = bool (*)(const ShutdownRequest& request, uint32_t reason);
class ScopedShutdownHook {
 public:
  explicit ScopedShutdownHook(ShutdownHook hook);
  ~ScopedShutdownHook();
  ScopedShutdownHook(const ScopedShutdownHook&) = delete;
  ScopedShutdownHook& operator=(const ScopedShutdownHook&) = delete;

 private:
  ShutdownHook previous_;
};

}  // namespace tv
