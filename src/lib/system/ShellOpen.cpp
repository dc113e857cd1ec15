/*
 * Judges from the first shell answer and the verb whether ShellOpenW asks again elevated.
 */
#include "lib/system/ShellOpen.h"

#include "lib/system/SystemNames.h"

namespace tv {

bool ShouldRetryElevated(int shellAnswer, const String& verbW) {
  if (shellAnswer != kShellAccessDenied) return false;
  return verbW.Chars() == 0 || verbW.EqualNoCaseW(names::kVerbOpen);
}

}  // namespace tv
