// Allocation with retry and the registry of low-memory handlers.
#include "lib/text/Memory.h"

#include <cstdlib>

#include "lib/text/HashMap.h"

namespace tv {
namespace {

constexpr int kAttempts = 100;
constexpr uint32_t kRequestLimit = 50000;

OutOfMemoryHandler g_outOfMemory = nullptr;
uint32_t g_requests = 0;
int g_roundDepth = 0;
bool g_purgePending = false;

using HandlerMap = HashMap<LowMemoryHandler, void*>;

// Built in static storage and never destroyed: handlers may unregister from
// static destructors that run after this unit's statics would be gone.
HandlerMap& Handlers() {
  alignas(HandlerMap) static unsigned char storage[sizeof(HandlerMap)];
  static HandlerMap* map = new (storage) HandlerMap();
  return *map;
}

// Entries whose handler was removed during a round are dropped afterwards, so
// a handler may unregister itself (or another) while the round walks the list.
void PurgeRemoved() {
  HandlerMap& map = Handlers();
  for (auto* e = map.Head(); e;) {
    auto* next = e->next;
    if (!e->value) map.Remove(e);
    e = next;
  }
  g_purgePending = false;
}

void* RawReallocate(void* block, size_t size) { return std::realloc(block, size ? size : 1); }

}  // namespace

void RegisterLowMemoryHandler(void* owner, LowMemoryHandler handler) {
  if (!handler) {
    UnregisterLowMemoryHandler(owner);
    return;
  }
  Handlers().Insert(owner, handler);
}

void UnregisterLowMemoryHandler(void* owner) {
  HandlerMap& map = Handlers();
  if (g_roundDepth > 0) {
    if (auto* e = map.FindEntry(owner)) {
      e->value = nullptr;
      g_purgePending = true;
    }
    return;
  }
  map.Remove(owner);
}

void ClearLowMemoryHandlers() {
  HandlerMap& map = Handlers();
  if (g_roundDepth > 0) {
    for (auto& e : map) e.value = nullptr;
    g_purgePending = true;
    return;
  }
  map.Clear();
}

bool RequestMemoryRelease(size_t requested) {
  if (g_requests >= kRequestLimit) return false;
  ++g_requests;
  bool released = false;
  ++g_roundDepth;
  try {
    for (auto* e = Handlers().Head(); e; e = e->next) {
      LowMemoryHandler handler = e->value;
      if (handler && handler(e->key, requested)) released = true;
    }
  } catch (...) {
    // A failing handler ends the round; what was released so far counts.
  }
  --g_roundDepth;
  if (g_roundDepth == 0 && g_purgePending) PurgeRemoved();
  return released;
}

void SetOutOfMemoryHandler(OutOfMemoryHandler handler) { g_outOfMemory = handler; }
OutOfMemoryHandler GetOutOfMemoryHandler() { return g_outOfMemory; }

namespace {
void NewHandlerThunk() {
  // operator new does not tell the size it wanted.
  HandleOutOfMemory(0);
}
}  // namespace

void InstallOutOfMemoryHandler() {
  g_outOfMemory = HandleOutOfMemory;
  // The C allocator (malloc) keeps returning null and is not routed here.
  std::set_new_handler(NewHandlerThunk);
}

int HandleOutOfMemory(size_t requested) {
  if (RequestMemoryRelease(requested)) return 1;
  ReportOutOfMemory(requested);
}

void* Reallocate(void* block, size_t size) {
  OutOfMemoryHandler handler = g_outOfMemory;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (void* p = RawReallocate(block, size)) return p;
    // The last request must end in the report, not in one more handler.
    if (attempt == kAttempts) ClearLowMemoryHandlers();
    handler = g_outOfMemory;
    if (!handler || !handler(size)) break;
  }
  ClearLowMemoryHandlers();
  if (handler) handler(size);
  throw BadAllocation();
}

void* Allocate(size_t size) { return Reallocate(nullptr, size); }

void Free(void* block) { std::free(block); }

void* TryReallocate(void* block, size_t size) {
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    if (void* p = RawReallocate(block, size)) return p;
    if (!RequestMemoryRelease(size)) break;
  }
  return nullptr;
}

void* TryAllocate(size_t size) { return TryReallocate(nullptr, size); }

}  // namespace tv
