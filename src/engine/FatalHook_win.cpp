#include "engine/FatalHook.h"

#include <windows.h>

#include "engine/EngineExit.h"
#include "engine/EngineState.h"
#include "engine/MessageBoxes.h"
#include "engine/RunLog.h"
#include "lib/text/Fatal.h"
#include "lib/text/WideText.h"
#include "payload/LanguageTextNumbers.h"

namespace tv {

namespace {

[[noreturn]] void ShowFatalBoxAndExit(const std::wstring& text) {
  NoteRunEndingUnlessNoted(RunEnding::kFailed);
  std::wstring caption = EngineText(langtext::kErrorCaption);
  if (caption.empty()) caption = L"Error";
  ShowMessageBox(text, MB_OK | MB_ICONERROR, caption);
  EngineExit(1);
}

}  // namespace

void EngineFatalMessage(const char* text) {
  // Every 8-bit text of the engine and of the script is in code page 1252,
  // whatever the system's ANSI code page is.
  ShowFatalBoxAndExit(WideFromCp1252(text ? text : ""));
}

void EngineFatalMessageW(const wchar_t* text) { ShowFatalBoxAndExit(text ? text : L""); }

void InstallEngineFatalMessageHook() {
  SetFatalMessageHook(EngineFatalMessage);
  SetFatalMessageHookW(EngineFatalMessageW);
}

}  // namespace tv
