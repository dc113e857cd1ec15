#include "engine/AutomaticMode.h"

#include "engine/EngineState.h"

namespace tv {

bool AutomaticMode() {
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
