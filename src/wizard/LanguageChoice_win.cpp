#include "wizard/LanguageChoice.h"

#include "engine/EngineState.h"
#include "payload/LanguageTextNumbers.h"
#include "wizard/BackgroundWindow.h"
#include "wizard/LanguageTable.h"

namespace tv {

void SetCurrentLanguage(Settings& settings, int32_t language) {
  if (!IsLanguageOf(settings.Languages, language)) return;
  settings.CurrentLanguage = language;
  if (settings.HasScriptOption(ScriptOption::kKeepBackgroundTitle)) return;
  SetBackgroundTitle(EngineTextW(langtext::kTitle));
  RepaintBackground();
}

}  // namespace tv
