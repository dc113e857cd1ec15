#include "engine/EngineState.h"

namespace tv {

EngineState& Engine() {
  static EngineState state;
  return state;
}

std::wstring EngineText(int number) {
  const EngineState& state = Engine();
  return state.languageText ? state.languageText(number) : std::wstring();
}

HWND MessageBoxOwner() {
  const EngineState& state = Engine();
  if (state.wizardDialog && IsWindow(state.wizardDialog)) return state.wizardDialog;
  if (state.backgroundWindow && IsWindow(state.backgroundWindow)) return state.backgroundWindow;
  return nullptr;
}

}  // namespace tv
