// The engine's side effects while the script is read, at the fields that
// carry them: the background window (its full-screen flag after the
// automatic-mode field, the window itself after the progress position, both
// in the run's Background), the
// product name override, the language table's texts (normalised once, then
// looked up through EngineText) and, at the end, the engine image.
//
// Windows only.
#pragma once

#include "engine/EngineState.h"
#include "main/OwnFile.h"
#include "payload/PayloadHeader.h"
#include "payload/PeSections.h"
#include "payload/ScriptReader.h"
#include "wizard/BackgroundWindow.h"

namespace tv {

class EngineScriptHooks final : public ScriptReadHooks {
 public:
  EngineScriptHooks(EngineState& engine, Background& background, EngineFile& file, const PayloadSection& section,
                    const PayloadHeader& header)
      : engine_(engine), background_(background), file_(file), section_(section), header_(header) {}

  void OnScriptEvent(ScriptEvent event, Settings& settings) override;

 private:
  void BuildImage(const Settings& settings);

  EngineState& engine_;
  Background& background_;
  EngineFile& file_;
  const PayloadSection& section_;
  const PayloadHeader& header_;
};

}  // namespace tv
