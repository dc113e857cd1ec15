// The engine's message boxes: texts and captions are UTF-16 Strings, owned by the open wizard dialog or else
// the background window, with the arrow cursor, and with the buttons renamed
// to the language's texts by a computer-based-training hook that is set for
// the calling thread just before the box opens.
//
// Windows only.
#pragma once

#include <windows.h>

#include "lib/text/String.h"

namespace tv {

// Replacement captions; an empty one keeps the system's caption (before the
// language table is read every caption is empty).
struct ButtonCaptions {
  String yes;
  String no;
  String cancel;
  String retry;
};

struct MessageBoxLook {
  ButtonCaptions captions;
  // Given to the box when it is activated, when both are set.
  HICON largeIcon = nullptr;
  HICON smallIcon = nullptr;
};

// The look the engine's state asks for now: the language's button texts and,
// with the script's icon option, the application icons.
MessageBoxLook EngineMessageBoxLook();

// The box itself, with an explicit owner and look. Returns MessageBoxW's answer.
int ShowMessageBoxWithLook(HWND owner, const String& textW, const String& captionW, UINT type,
                           const MessageBoxLook& look);

// A plain box of the given type; an empty caption means the product title.
int ShowMessageBox(const String& textW, UINT type, const String& captionW = String());

// Questions with the question icon: true for OK, and true for Yes.
bool AskOkCancel(const String& textW, const String& captionW = String());
bool AskYesNo(const String& textW, const String& captionW = String());

}  // namespace tv
