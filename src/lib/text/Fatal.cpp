// The fatal exit with its hooks and at-exit callbacks.
#include "lib/text/Fatal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lib/text/FormatInto.h"

namespace tv {
namespace {

constexpr int kMaxCallbacks = 100;
constexpr size_t kMessageSize = 4096;

struct Callback {
  AtFatalExitCallback function;
  void* context;
};

// Process-wide words without locks: the first thread to arrive shows its
// message, any later one goes straight to the process exit.
volatile bool g_underWay = false;
// A null hook shows no message; the callbacks and the process exit still follow.
FatalMessageHook g_hook = DefaultFatalMessageHook;
FatalMessageHookW g_hookW = DefaultFatalMessageHookW;
Callback g_callbacks[kMaxCallbacks];
int g_callbackCount = 0;

// Runs callbacks in order of registration. Each is copied and taken off the table before its call,
// so it may register or unregister others meanwhile. The limit on calls ends the loop even if a
// callback keeps registering itself again.
void RunCallbacks(const char* text) {
  for (int calls = 0; calls < kMaxCallbacks && g_callbackCount > 0; ++calls) {
    Callback c = g_callbacks[0];
    --g_callbackCount;
    std::memmove(&g_callbacks[0], &g_callbacks[1], sizeof(Callback) * size_t(g_callbackCount));
    try {
      c.function(c.context, text);
    } catch (...) {
      // One failing callback must not keep the others from running.
    }
  }
}

}  // namespace

void TerminateProcessWithFailure() {
  // _Exit runs no destructors or atexit handlers and need not flush streams, so they are flushed
  // first.
  std::fflush(nullptr);
  std::_Exit(1);
}

void FatalExit(const char* format, ...) {
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  int n = FormatIntoV(text, sizeof text, format ? format : "", args);
  va_end(args);
  if (n < 0) text[0] = 0;
  text[kMessageSize - 1] = 0;
  // A fatal error raised inside a callback or hook ends the process here. The flag must therefore
  // be set before RunCallbacks, or such an error would start the sequence again.
  if (g_underWay) TerminateProcessWithFailure();
  g_underWay = true;
  RunCallbacks(text);
  if (FatalMessageHook hook = g_hook) hook(text);
  TerminateProcessWithFailure();
}

void FatalExitW(const WChar* text) {
  if (g_underWay) TerminateProcessWithFailure();
  g_underWay = true;
  // The callbacks take 8-bit text: ASCII passes, anything else becomes '?'.
  char narrow[kMessageSize];
  size_t n = 0;
  // One byte is kept for the terminator, so at most 4095 characters pass; the hook below still
  // gets the whole text.
  for (const WChar* p = text; p && *p && n + 1 < sizeof narrow; ++p) {
    narrow[n++] = (*p < 0x80) ? char(*p) : '?';
  }
  narrow[n] = 0;
  RunCallbacks(narrow);
  if (FatalMessageHookW hook = g_hookW) hook(text ? text : TV_W(""));
  TerminateProcessWithFailure();
}

void InternalFatalError(const char* module, int line) {
  const char* name = module ? module : "";
  // Each separator moves name past it, so "a/b\c.cpp" leaves "c.cpp".
  for (const char* p = name; *p; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  FatalExit("Internal Fatal Error\r\nModule: %s\r\nLine: %d", name, line);
}

void SetFatalMessageHook(FatalMessageHook hook) { g_hook = hook; }
void SetFatalMessageHookW(FatalMessageHookW hook) { g_hookW = hook; }
FatalMessageHook GetFatalMessageHook() { return g_hook; }
FatalMessageHookW GetFatalMessageHookW() { return g_hookW; }

// The same pair may be registered twice and then runs twice; UnregisterAtFatalExit removes only
// the earliest match.
bool RegisterAtFatalExit(AtFatalExitCallback callback, void* context) {
  if (!callback || g_callbackCount >= kMaxCallbacks) return false;
  g_callbacks[g_callbackCount++] = Callback{callback, context};
  return true;
}

void UnregisterAtFatalExit(AtFatalExitCallback callback, void* context) {
  for (int i = 0; i < g_callbackCount; ++i) {
    if (g_callbacks[i].function == callback && g_callbacks[i].context == context) {
      --g_callbackCount;
      // The count is already lowered: removing index 2 of 5 moves 4 - 2 = 2 entries down.
      std::memmove(&g_callbacks[i], &g_callbacks[i + 1], sizeof(Callback) * size_t(g_callbackCount - i));
      return;
    }
  }
}

bool FatalExitUnderWay() { return g_underWay; }

}  // namespace tv
