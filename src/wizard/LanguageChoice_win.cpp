/*
 * Stores the checked language number before it fetches the title, since the title has to come from
 * the language just chosen, and repaints the window last.
 */
#include "wizard/LanguageChoice.h"

#include "engine/EngineState.h"
#include "payload/LanguageTextNumbers.h"
#include "wizard/LanguageTable.h"

namespace tv {

void SetCurrentLanguage(Settings& settings, int32_t language, Background& background) {
  if (!IsLanguageOf(settings.Languages, language)) return;
  settings.CurrentLanguage = language;
  if (settings.HasScriptOption(ScriptOption::kKeepBackgroundTitle)) return;
  SetBackgroundTitle(background, EngineText(langtext::kTitle));
  RepaintBackground(background);
}

}  // namespace tv
