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

[[noreturn]] void ShowFatalBoxAndExit(const String& textW) {
  NoteRunEndingUnlessNoted(RunEnding::kFailed);
  String captionW = EngineText(langtext::kErrorCaption);
  if (captionW.IsEmpty()) captionW = Utf16FromAscii("Error");
  ShowMessageBox(textW, MB_OK | MB_ICONERROR, captionW);
  EngineExit(1);
}

}  // namespace

void EngineFatalMessage(const char* text) {
  // Every 8-bit text of the engine and of the script is in code page 1252,
  // whatever the system's ANSI code page is.
  ShowFatalBoxAndExit(Utf16FromCp1252(text ? text : ""));
}

void EngineFatalMessageW(const WChar* text) { ShowFatalBoxAndExit(String::Wide(text ? text : TV_W(""))); }

void InstallEngineFatalMessageHook() {
  SetFatalMessageHook(EngineFatalMessage);
  SetFatalMessageHookW(EngineFatalMessageW);
}

}  // namespace tv
