// Installation mode: the payload of the engine's own file is located, its
// header checked and its script read; then the installation runs.
//
// Windows only.
#pragma once

#include "engine/EngineState.h"
#include "main/OwnFile.h"

namespace tv {

[[noreturn]] void RunInstallationMode(EngineState& state, EngineFile& file);

}  // namespace tv
