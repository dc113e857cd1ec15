// The engine's side effects while the script is read, at the fields that
// carry them: the background window (its full-screen flag after the
// automatic-mode field, the window itself after the progress position), the
// product name override, the language table's texts (normalised once, then
// looked up through EngineText) and, at the end, the engine image.
//
// Windows only.
#pragma once

#include "payload/PayloadHeader.h"
#include "payload/PeSections.h"
#include "payload/ScriptReader.h"
#include "payload/startup/OwnFile.h"
#include "payload/startup/TextPlaceholders.h"

namespace tv {

class EngineScriptHooks final : public ScriptReadHooks {
 public:
  EngineScriptHooks(EngineFile& file, const PayloadSection& section, const PayloadHeader& header)
      : file_(file), section_(section), header_(header) {}

  void OnScriptEvent(ScriptEvent event, Settings& settings) override;

 private:
  void BuildImage(const Settings& settings);

  EngineFile& file_;
  const PayloadSection& section_;
  const PayloadHeader& header_;
};

// The values of "<product>", "<description>" and "<os>" in the script's texts
// now: the product name and description as the script and the command line
// left them, and the running Windows.
TextPlaceholders ScriptPlaceholders(const Settings& settings);

// Whether the run is automatic: the script's override when it gives one, else
// the command line's /a.
bool AutomaticMode();

}  // namespace tv
