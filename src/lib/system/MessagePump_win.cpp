/*
 * Dispatches the calling thread's window messages in bounded batches, either at once, at most once
 * per interval, or between the steps of a wait.
 */
#include "lib/system/MessagePump.h"

namespace tv {

int PumpWindowMessages(int maxMessages) {
  int dispatched = 0;
  MSG msg;
  while (dispatched < maxMessages && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The quit message was already removed by PeekMessageW, so it is posted again with its exit
      // code; it is not counted as dispatched.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    ++dispatched;
  }
  return dispatched;
}

bool PumpWindowMessagesWhenDue(DWORD intervalMs) {
  static bool pumped = false;
  static DWORD last = 0;
  const DWORD now = GetTickCount();
  // The unsigned difference survives the wrap: last 0xFFFFFFF0 and now 0x10 give 32 ms.
  if (pumped && now - last < intervalMs) return false;  // wraps correctly after 49 days
  pumped = true;
  last = now;
  PumpWindowMessages();
  return true;
}

DWORD WaitPumpingMessages(HANDLE object, DWORD timeoutMs, DWORD stepMs) {
  // A step of 0 would turn the loop into a busy spin.
  if (stepMs == 0) stepMs = 1;
  const DWORD start = GetTickCount();
  for (;;) {
    DWORD step = stepMs;
    if (timeoutMs != INFINITE) {
      DWORD elapsed = GetTickCount() - start;  // wraps correctly after 49 days
      // One last look without waiting, so an object signalled right at the deadline still counts;
      // a timeout of 0 ends here on the first pass.
      if (elapsed >= timeoutMs) return WaitForSingleObject(object, 0);
      if (timeoutMs - elapsed < step) step = timeoutMs - elapsed;
    }
    DWORD r = MsgWaitForMultipleObjects(1, &object, FALSE, step, QS_ALLINPUT);
    // Any other result means that input arrived or the step ran out; both pump and go round again.
    if (r == WAIT_OBJECT_0 || r == WAIT_FAILED) return r;
    PumpWindowMessages();
  }
}

}  // namespace tv
