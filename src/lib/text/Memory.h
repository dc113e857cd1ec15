// Allocation with retry, low-memory handlers and the out-of-memory report.
//
// Every container and every String growth allocates through Allocate /
// Reallocate, which never return null: a failed attempt asks the installed
// out-of-memory handler, which either frees memory through the low-memory
// handlers (retry) or ends the process with the "Out Of Memory" report. With
// no handler installed the allocation throws BadAllocation ("bad allocation").
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace tv {

struct BadAllocation : std::bad_alloc {
  const char* what() const noexcept override { return "bad allocation"; }
};

void* Allocate(size_t size);
void* Reallocate(void* block, size_t size);
void Free(void* block);

// Up to 100 attempts, retrying only while some low-memory handler released
// memory; then null. For callers that report the failure themselves.
void* TryAllocate(size_t size);
void* TryReallocate(void* block, size_t size);

// A low-memory handler is asked to release memory and answers whether it
// released any. The registry is keyed by the owner; registering an owner again
// replaces its handler.
using LowMemoryHandler = bool (*)(void* owner, size_t requested);
void RegisterLowMemoryHandler(void* owner, LowMemoryHandler handler);
void UnregisterLowMemoryHandler(void* owner);
void ClearLowMemoryHandlers();
// Calls every handler in turn; true when any released memory. Limited to
// 50,000 requests over the life of the process.
bool RequestMemoryRelease(size_t requested);

// The handler Allocate calls after a failed attempt: nonzero means retry; it
// may not return at all.
using OutOfMemoryHandler = int (*)(size_t requested);
// Installs the library's handler (HandleOutOfMemory) for Allocate and as the
// C++ new-handler. The C allocator is not routed through it.
void InstallOutOfMemoryHandler();
void SetOutOfMemoryHandler(OutOfMemoryHandler handler);  // null: none
OutOfMemoryHandler GetOutOfMemoryHandler();
// Asks the low-memory handlers; answers retry when one released memory,
// otherwise ends the process with the out-of-memory report.
int HandleOutOfMemory(size_t requested);

// Advice line of the report; default "Make sure the hard drive is not full."
// The text must live as long as the process.
void SetOutOfMemoryAdvice(const char* advice);
const char* OutOfMemoryAdvice();

// The report text: "Out Of Memory.\r\nAdvice: ...\r\nRequested size = N
// (0x........)\r\n\r\nStack contents:" and then `count` words, each "%08X"
// after a CR when its index is a multiple of 8, else after a space. Written
// into buffer (cut to fit); returns the length.
int32_t FormatOutOfMemoryReport(char* buffer, size_t bufferSize, size_t requested, const uint32_t* words,
                                int32_t count);
// Builds the report over the live stack (marker words 0x11223344 and
// 0x55667788 first, 80 words in all) and leaves through the fatal exit.
[[noreturn]] void ReportOutOfMemory(size_t requested);

}  // namespace tv
