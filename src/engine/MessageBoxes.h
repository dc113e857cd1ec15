// The engine's message boxes: UTF-16, owned by the open wizard dialog or else
// the background window, with the arrow cursor, and with the buttons renamed
// to the language's texts by a computer-based-training hook that is set for
// the calling thread just before the box opens.
//
// Windows only.
#pragma once

#include <windows.h>

#include <string>

namespace tv {

// Replacement captions; an empty one keeps the system's caption (before the
// language table is read every caption is empty).
struct ButtonCaptions {
  std::wstring yes;
  std::wstring no;
  std::wstring cancel;
  std::wstring retry;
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
int ShowMessageBoxWithLook(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type,
                           const MessageBoxLook& look);

// A plain box of the given type; an empty caption means the product title.
int ShowMessageBox(const std::wstring& text, UINT type, const std::wstring& caption = {});

// Questions with the question icon: true for OK, and true for Yes.
bool AskOkCancel(const std::wstring& text, const std::wstring& caption = {});
bool AskYesNo(const std::wstring& text, const std::wstring& caption = {});

}  // namespace tv
