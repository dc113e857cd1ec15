// The fatal exit: the one way an unrecoverable failure leaves the process.
//
// FatalExit formats the message (cut at 4,095 characters), calls the
// registered at-fatal-exit callbacks once, shows the message through the
// fatal-message hook and ends the process with exit code 1. A second fatal
// exit while the first is under way goes straight to the process exit.
// The guard and hooks are process-wide words without locks.
#pragma once

#include <cstdint>

#include "lib/text/Chars.h"
#include "lib/text/Printf.h"

namespace tv {

[[noreturn]] void FatalExit(const char* format, ...) TV_PRINTF(1, 2);
// UTF-16 message; the UTF-16 hook shows it (the 8-bit hook is not used).
[[noreturn]] void FatalExitW(const WChar* text);
// "Internal Fatal Error\r\nModule: %s\r\nLine: %d" with the file name of
// `module` (its folders dropped).
[[noreturn]] void InternalFatalError(const char* module, int line);

#define TV_INTERNAL_FATAL() ::tv::InternalFatalError(__FILE__, __LINE__)

using FatalMessageHook = void (*)(const char* text);
using FatalMessageHookW = void (*)(const WChar* text);
// Null removes the hook (the message is then not shown).
void SetFatalMessageHook(FatalMessageHook hook);
void SetFatalMessageHookW(FatalMessageHookW hook);
FatalMessageHook GetFatalMessageHook();
FatalMessageHookW GetFatalMessageHookW();

// The library's defaults, installed until replaced: on Windows the arrow
// cursor and a topmost, task-modal error message box captioned
// "FATAL ERROR - <application title>" (UTF-16: "FATAL ERROR"); on the host
// the text goes to stderr.
void DefaultFatalMessageHook(const char* text);
void DefaultFatalMessageHookW(const WChar* text);
// Title for the default caption; default: the program's file name.
void SetApplicationTitle(const char* title);
// The title in force: the one set, else the program's file name.
const char* ApplicationTitle();

// Called once each, in registration order, when the first fatal exit
// begins (at most 100 are kept). Each is removed before it is called; one
// that throws does not stop the others.
using AtFatalExitCallback = void (*)(void* context, const char* text);
bool RegisterAtFatalExit(AtFatalExitCallback callback, void* context);
void UnregisterAtFatalExit(AtFatalExitCallback callback, void* context);

bool FatalExitUnderWay();

// The end of every fatal exit: the process ends with exit code 1 without
// running static destructors.
[[noreturn]] void TerminateProcessWithFailure();

}  // namespace tv
