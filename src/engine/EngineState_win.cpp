/*
 * Holds the engine's one state object and answers text and owner-window queries from whatever it
 * has been given so far.
 */
#include "engine/EngineState.h"

#include "lib/text/WideText.h"

namespace tv {

EngineState& Engine() {
  static EngineState state;
  return state;
}

String EngineText(int number) {
  const EngineState& state = Engine();
  return state.languageText ? state.languageText(number) : String();
}

String EngineTextCp1252(int number) { return Cp1252FromUtf16(EngineText(number)); }

HWND MessageBoxOwner() {
  const EngineState& state = Engine();
  // A stored handle can outlive its window, so a destroyed dialog gives way to the background
  // window.
  if (state.wizardDialog && IsWindow(state.wizardDialog)) return state.wizardDialog;
  if (state.backgroundWindow && IsWindow(state.backgroundWindow)) return state.backgroundWindow;
  return nullptr;
}

}  // namespace tv
