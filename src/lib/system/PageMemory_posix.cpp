#include <sys/mman.h>
#include <unistd.h>

#include "lib/system/PageMemory.h"

namespace tv {

size_t PageSize() {
  static const size_t size = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return size;
}

void* AllocatePages(size_t bytes) {
  void* base = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return base == MAP_FAILED ? nullptr : base;
}

void FreePages(void* base, size_t bytes) {
  if (base != nullptr) munmap(base, bytes);
}

void DiscardPages(void* at, size_t bytes) {
  // Made inaccessible as well, so that a read of a given-back page fails
  // here as it does on Windows.
  if (at != nullptr && bytes > 0) mmap(at, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
}

}  // namespace tv
