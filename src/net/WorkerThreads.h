// The library's own worker threads (the completion notification's request).
// They handle their own failures, so the crash report leaves their faults
// alone. Registration and the check are lock-free: the check runs inside the
// unhandled-exception filter, where waiting on a lock held by a thread that
// faulted would hang the process.
#pragma once

#include <cstdint>

namespace tv {

// False when every slot is taken (the thread then simply is not known).
bool RegisterWorkerThread(uint32_t threadId);
void UnregisterWorkerThread(uint32_t threadId);
bool IsWorkerThread(uint32_t threadId);

}  // namespace tv
