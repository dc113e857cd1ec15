/*
 * Waits against a fixed end time, so that handling messages uses up part of the wait instead of
 * starting it again.
 */
#include "lib/file/PumpingSleep.h"

#include <windows.h>

#include "lib/system/MessagePump.h"

namespace tv {

void SleepPumping(uint32_t milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    ULONGLONG now = GetTickCount64();
    if (now >= end) return;
    DWORD left = static_cast<DWORD>(end - now);
    DWORD woke = MsgWaitForMultipleObjects(0, nullptr, FALSE, left, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) {
      PumpWindowMessages();
    } else if (woke == WAIT_FAILED) {
      // When waiting for messages fails, the rest is slept in one piece; looping on would spin
      // without a pause.
      Sleep(left);
      return;
    }
  }
}

}  // namespace tv
