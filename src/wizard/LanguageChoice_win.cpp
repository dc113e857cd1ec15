#include "wizard/LanguageChoice.h"

#include "engine/EngineState.h"
#include "wizard/BackgroundWindow.h"
#include "wizard/LanguageTable.h"

namespace tv {

void SetCurrentLanguage(int32_t language) {
  Settings& settings = Engine().settings;
  if (!IsLanguageOf(settings.Languages, language)) return;
  settings.CurrentLanguage = language;
  if (settings.HasScriptOption(ScriptOption::kKeepBackgroundTitle)) return;
  const std::wstring title = EngineText(0);
  SetBackgroundTitle(String::Wide(reinterpret_cast<const WChar*>(title.c_str()), static_cast<int32_t>(title.size())));
  RepaintBackground();
}

}  // namespace tv
