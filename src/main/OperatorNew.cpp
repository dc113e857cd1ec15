// The engine's own operator new. The standard new-handler is told nothing, so
// an allocation that failed through new used to report a requested size of 0;
// here new hands its size to the out-of-memory handler, which either frees
// memory (new then tries again) or ends the run with the report. Linked into
// the engine alone: the host tests keep the sanitizers' allocator.
#include <cstdlib>
#include <new>

#include "lib/text/Memory.h"

void* operator new(std::size_t size) {
  if (size == 0) size = 1;
  for (;;) {
    if (void* block = std::malloc(size)) return block;
    const tv::OutOfMemoryHandler handler = tv::GetOutOfMemoryHandler();
    if (!handler || handler(size) == 0) throw std::bad_alloc();
  }
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
