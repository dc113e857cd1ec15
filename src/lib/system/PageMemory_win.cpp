/*
 * Takes, decommits and releases whole pages through VirtualAlloc and VirtualFree.
 */
#include "lib/system/PageMemory.h"

#include <windows.h>

namespace tv {

size_t PageSize() {
  static const size_t size = [] {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<size_t>(info.dwPageSize);
  }();
  return size;
}

void* AllocatePages(size_t bytes) { return VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

void FreePages(void* base, size_t) {
  // MEM_RELEASE requires a size of 0 and the original base address; it frees the whole
  // reservation, decommitted pages included.
  if (base != nullptr) VirtualFree(base, 0, MEM_RELEASE);
}

void DiscardPages(void* at, size_t bytes) {
  // Decommitting keeps the addresses reserved, so nothing else can land there and a later access
  // faults.
  if (at != nullptr && bytes > 0) VirtualFree(at, bytes, MEM_DECOMMIT);
}

}  // namespace tv
