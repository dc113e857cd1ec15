// The engine's start: everything from the entry point until the uninstaller
// has run or the payload of the engine's own file has been handed on.
//
// Windows only.
#pragma once

#include <windows.h>

namespace tv {

// Runs the whole engine; never returns (every path ends in the engine exit or
// the fatal exit). The command line is read from the system in UTF-16.
[[noreturn]] void RunEngine(HINSTANCE instance);

}  // namespace tv
