#include "engine/EngineState.h"

#include "lib/text/WideText.h"

namespace tv {

EngineState& Engine() {
  static EngineState state;
  return state;
}

std::wstring EngineText(int number) {
  const EngineState& state = Engine();
  return state.languageText ? state.languageText(number) : std::wstring();
}

String EngineTextW(int number) { return Utf16FromWide(EngineText(number)); }

String EngineTextCp1252(int number) { return Cp1252FromWide(EngineText(number)); }

HWND MessageBoxOwner() {
  const EngineState& state = Engine();
  if (state.wizardDialog && IsWindow(state.wizardDialog)) return state.wizardDialog;
  if (state.backgroundWindow && IsWindow(state.backgroundWindow)) return state.backgroundWindow;
  return nullptr;
}

}  // namespace tv
