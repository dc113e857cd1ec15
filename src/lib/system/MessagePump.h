// Keeping the thread's window messages flowing while it waits.
//
// Every wait of the engine (a running program, a locked file, a minimum
// display time) pumps between its steps so that the background window keeps
// painting. One pump handles a bounded number of messages so that a flood of
// posted messages cannot keep the waiting loop from checking its condition.
#pragma once

#include <windows.h>

namespace tv {

inline constexpr int kMaxMessagesPerPump = 100;

// Dispatches the thread's waiting messages, at most maxMessages of them;
// returns how many were dispatched. A WM_QUIT is put back for the thread's
// own message loop and ends the pump.
int PumpWindowMessages(int maxMessages = kMaxMessagesPerPump);

// Long work between waits (installing the files) pumps on time instead of at
// every step: at most once per interval, read from the tick count, which costs
// nothing, where even an empty pump costs a round trip to the system.
inline constexpr DWORD kPumpIntervalMs = 30;

// Pumps when intervalMs or more have passed since the last pump made here (or
// when none was); true when it pumped. The installing thread's own.
bool PumpWindowMessagesWhenDue(DWORD intervalMs = kPumpIntervalMs);

// Waits for an object, pumping messages between steps of at most stepMs
// milliseconds. Returns WAIT_OBJECT_0 when it was signalled, WAIT_TIMEOUT
// after timeoutMs (INFINITE: no limit), WAIT_FAILED on a bad handle.
DWORD WaitPumpingMessages(HANDLE object, DWORD timeoutMs, DWORD stepMs);

}  // namespace tv
