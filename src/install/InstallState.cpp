/*
 * Holds the process's single installation state, created on the first call.
 */
#include "install/InstallState.h"

namespace tv {

InstallState& CurrentInstallation() {
  static InstallState state;
  return state;
}

}  // namespace tv
