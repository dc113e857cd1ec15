// Memory taken from the system in whole pages, for buffers of megabytes whose
// front can be given back while the rest is still in use: an archive block
// whose records are installed one after another needs only what is left of
// it. Pages are not touched until written, so a buffer costs what was
// written into it, less what was given back.
#pragma once

#include <cstddef>

namespace tv {

size_t PageSize();

// At least bytes, page aligned; null when the system has no room.
void* AllocatePages(size_t bytes);
// The whole range from AllocatePages, given back pages included.
void FreePages(void* base, size_t bytes);
// Gives back the pages of [at, at + bytes) (both multiples of the page size,
// inside one allocation); their contents are gone and they are never touched
// again.
void DiscardPages(void* at, size_t bytes);

}  // namespace tv
