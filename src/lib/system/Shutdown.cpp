/*
 * Turns a shutdown kind and its option bits into a ShutdownRequest without calling the system.
 * Suspend and hibernate fill the power fields, the other known kinds exitFlags.
 */
#include "lib/system/Shutdown.h"

namespace tv {
namespace {
// ExitWindowsEx flags (Windows values).
constexpr uint32_t kLogOff = 0x00;
constexpr uint32_t kPowerDown = 0x01;
constexpr uint32_t kReboot = 0x02;
constexpr uint32_t kForce = 0x04;
constexpr uint32_t kPowerOff = 0x08;
constexpr uint32_t kForceIfHung = 0x10;
constexpr uint32_t kRestartApps = 0x40;
}  // namespace

ShutdownRequest PlanShutdown(int kind, uint32_t options, bool vistaOrLater) {
  ShutdownRequest r;
  const bool force = (options & kShutdownForce) != 0;
  // One of the two goes into each ExitWindowsEx request: a restart is 0x04 | 0x02 = 0x06 when
  // forced, else 0x10 | 0x02 = 0x12.
  const uint32_t base = force ? kForce : kForceIfHung;
  r.valid = true;
  switch (kind) {
    case kShutdownPowerDown:
      r.exitFlags = base | kPowerDown;
      break;
    case kShutdownPowerOff:
      r.exitFlags = base | kPowerOff;
      break;
    case kShutdownRestart:
      r.exitFlags = base | kReboot;
      break;
    case kShutdownLogOff:
      r.exitFlags = base | kLogOff;
      break;
    case kShutdownRestartApps:
      // Before Vista this becomes an ordinary restart.
      r.exitFlags = base | (vistaOrLater ? kRestartApps : kReboot);
      break;
    case kShutdownSuspend:
    case kShutdownHibernate:
      r.power = true;
      r.hibernate = kind == kShutdownHibernate;
      r.force = force;
      r.disableWake = (options & kShutdownDisableWake) != 0;
      break;
    default:
      // Takes back the valid mark set before the switch.
      r = ShutdownRequest{};
      break;
  }
  return r;
}

}  // namespace tv
