// The width a button needs for its caption in its own font, with the room
// around the text that the system leaves on its own buttons. Shared by the
// message boxes' hook and the wizard's pages, which both widen buttons whose
// captions come from the language table.
//
// Windows only.
#pragma once

#include <windows.h>

namespace tv {

int ButtonCaptionWidth(HWND button);

}  // namespace tv
