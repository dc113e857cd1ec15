#include "engine/AutomaticMode.h"

#include "engine/EngineState.h"

namespace tv {

bool AutomaticMode() {
  // Nobody is there to answer a page in quiet mode, whatever the script says.
  if (Engine().commandLine.quietMode) return true;
  switch (Engine().settings.AutomaticModeOverride) {
    case 1:
      return true;
    case 2:
      return false;
    default:
      return Engine().commandLine.automaticMode;
  }
}

}  // namespace tv
