#include <windows.h>

#include <atomic>

#include "crash/CrashFilter.h"
#include "crash/CrashFacts.h"
#include "lib/system/Owned.h"
#include "lib/text/Memory.h"
#include "net/WorkerThreads.h"

namespace tv {

namespace {

std::atomic<CrashHandler> gHandler{nullptr};
std::atomic<int> gFilterDepth{0};
std::atomic<bool> gHandlerRunning{false};
std::atomic<uint32_t> gMainThread{0};

// Restores the marks however the filter is left.
class FilterMark {
 public:
  FilterMark() { ++gFilterDepth; }
  ~FilterMark() { --gFilterDepth; }
  FilterMark(const FilterMark&) = delete;
  FilterMark& operator=(const FilterMark&) = delete;
};

ExceptionInfo InfoOf(const EXCEPTION_POINTERS* pointers, CONTEXT& contextCopy) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  ExceptionInfo info;
  info.code = record.ExceptionCode;
  info.address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(record.ExceptionAddress));
  info.threadId = GetCurrentThreadId();
  info.continuable = (record.ExceptionFlags & EXCEPTION_NONCONTINUABLE) == 0;
  if (record.ExceptionCode == EXCEPTION_ACCESS_VIOLATION) {
    if (record.NumberParameters >= 1) info.writeAccess = record.ExceptionInformation[0] != 0;
    if (record.NumberParameters >= 2) info.memoryAddress = static_cast<uint32_t>(record.ExceptionInformation[1]);
  }
  if (pointers->ContextRecord) {
    contextCopy = *pointers->ContextRecord;
    info.registers = RegistersOf(&contextCopy);
    info.context = &contextCopy;
  }
  return info;
}

struct HandlerCall {
  CrashHandler handler;
  const ExceptionInfo* info;
  bool result;
};

DWORD WINAPI HandlerThread(void* parameter) {
  auto* call = static_cast<HandlerCall*>(parameter);
  call->result = call->handler(*call->info);
  return 0;
}

// An overflowed stack leaves the handler no room to build a report, show a
// dialog or write a file: it runs on a thread of its own with a fresh stack
// while the faulting thread waits.
bool CallOnFreshStack(CrashHandler handler, const ExceptionInfo& info) {
  HandlerCall call{handler, &info, false};
  const OwnedProcess thread(CreateThread(nullptr, 1 << 20, &HandlerThread, &call, 0, nullptr));
  if (!thread) return false;
  WaitForSingleObject(thread.Get(), INFINITE);
  return call.result;
}

LONG WINAPI UnhandledExceptionFilterOfEngine(EXCEPTION_POINTERS* pointers) {
  FilterMark mark;
  if (!pointers || !pointers->ExceptionRecord) return EXCEPTION_CONTINUE_SEARCH;
  const uint32_t code = pointers->ExceptionRecord->ExceptionCode;
  CrashHandler handler = gHandler.load();
  const FilterAnswer answer =
      FilterDecision(code, IsWorkerThread(GetCurrentThreadId()), handler != nullptr, gHandlerRunning.load());
  if (answer == FilterAnswer::kContinueSearch) return EXCEPTION_CONTINUE_SEARCH;
  if (answer == FilterAnswer::kHandled) return EXCEPTION_EXECUTE_HANDLER;

  // The copy of the context is static: on an overflowed stack there is no
  // room for it, and the filter never runs twice at once (the handler's mark
  // below sends a second fault on).
  static CONTEXT contextCopy;
  bool expected = false;
  if (!gHandlerRunning.compare_exchange_strong(expected, true)) return EXCEPTION_CONTINUE_SEARCH;
  const ExceptionInfo info = InfoOf(pointers, contextCopy);
  const bool handled = code == kExceptionStackOverflow ? CallOnFreshStack(handler, info) : handler(info);
  gHandlerRunning.store(false);
  return handled ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void InstallCrashFilter(CrashHandler handler) {
  gMainThread.store(GetCurrentThreadId());
  gHandler.store(handler);
  NoteLowMemoryRequests();
  SetUnhandledExceptionFilter(&UnhandledExceptionFilterOfEngine);
}

uint32_t CrashMainThreadId() { return gMainThread.load(); }

bool CrashFilterRunning() { return gFilterDepth.load() > 0; }

}  // namespace tv
