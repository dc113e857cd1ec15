#include "engine/CorruptionReport.h"

#include <string>

#include "engine/CorruptionText.h"
#include "engine/EngineState.h"
#include "engine/RunLog.h"
#include "lib/text/Fatal.h"
#include "payload/Corruption.h"
#include "payload/LanguageTextNumbers.h"

namespace tv {

void ReportCorruption(CorruptionCode code) {
  NoteRunEnding(RunEnding::kCorruptPayload);
  RunLog("Corruption report: error code " + std::to_string(ToInt(code)));
  const String authorTextW = EngineText(langtext::kCorruptionReport);
  if (!authorTextW.IsEmpty()) {
    // The language's text stays UTF-16 all the way to the box: narrowing it to
    // the engine's 8-bit code page would lose every character outside it.
    FatalExitW(FormatCorruptionText(authorTextW, ToInt(code)).w_str());
  }
  FatalExit(kBuiltInCorruptionText, ToInt(code));
}

}  // namespace tv
