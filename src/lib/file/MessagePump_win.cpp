/*
 * Keeps a thread's windows alive during waits by alternating between sleeping and draining its
 * message queue.
 */
#include "lib/file/MessagePump.h"

#include <windows.h>

namespace tv {

int PumpWindowMessages() {
  MSG msg;
  int handled = 0;
  while (handled < kMaxMessagesPerPump && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    ++handled;
    if (msg.message == WM_QUIT) {
      // Leave the quit request for the caller's own message loop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return handled;
}

void SleepPumping(uint32_t milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    ULONGLONG now = GetTickCount64();
    if (now >= end) return;
    // Fits in 32 bits, because what is left never exceeds the milliseconds asked for.
    DWORD left = static_cast<DWORD>(end - now);
    DWORD woke = MsgWaitForMultipleObjects(0, nullptr, FALSE, left, QS_ALLINPUT);
    // With no handles to wait for, WAIT_OBJECT_0 means that input arrived; a timeout just loops to
    // the check of the end time.
    if (woke == WAIT_OBJECT_0) PumpWindowMessages();
    else if (woke == WAIT_FAILED) {
      // Without a working wait the loop would spin, so the rest is slept without pumping.
      Sleep(left);
      return;
    }
  }
}

}  // namespace tv
