/*
 * Keeps thread ids in a fixed table of atomics, where 0 marks a free slot.
 */
#include "net/WorkerThreads.h"

#include <atomic>

namespace tv {

namespace {

constexpr int kSlots = 16;
std::atomic<uint32_t> gThreads[kSlots];

}  // namespace

bool RegisterWorkerThread(uint32_t threadId) {
  if (threadId == 0) return false;
  for (std::atomic<uint32_t>& slot : gThreads) {
    // Set anew for each slot, since a failed exchange overwrites it with the occupant's id.
    uint32_t empty = 0;
    if (slot.compare_exchange_strong(empty, threadId)) return true;
  }
  return false;
}

void UnregisterWorkerThread(uint32_t threadId) {
  if (threadId == 0) return;
  // No early exit: an id registered twice holds two slots, and both are cleared.
  for (std::atomic<uint32_t>& slot : gThreads) {
    uint32_t expected = threadId;
    slot.compare_exchange_strong(expected, 0);
  }
}

bool IsWorkerThread(uint32_t threadId) {
  // Otherwise 0 would match a free slot.
  if (threadId == 0) return false;
  for (const std::atomic<uint32_t>& slot : gThreads) {
    if (slot.load() == threadId) return true;
  }
  return false;
}

}  // namespace tv
