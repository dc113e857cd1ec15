// The guard is an exception registration of its own on the thread's chain:
// frames of the foreign code below it see every exception first, so only what
// they leave unhandled reaches it. Its handler unwinds those frames (their
// own clean-up runs) and jumps back to where the guard was set.
#include <windows.h>

#include <malloc.h>
#include <setjmp.h>

#include "lib/system/CrashGuard.h"

namespace tv {

namespace {

struct GuardRegistration {
  // The two fields the system reads, in its order.
  GuardRegistration* previous;
  EXCEPTION_DISPOSITION(__cdecl* handler)(EXCEPTION_RECORD*, void*, CONTEXT*, void*);
  // Ours.
  jmp_buf* resume;
  uint32_t code;
};

GuardRegistration* ChainHead() {
  GuardRegistration* head;
  __asm__ __volatile__("movl %%fs:0, %0" : "=r"(head));
  return head;
}

void SetChainHead(GuardRegistration* head) { __asm__ __volatile__("movl %0, %%fs:0" : : "r"(head) : "memory"); }

// Error exceptions and other runtimes' exceptions (C++ of another compiler)
// end the guarded call; warnings and information pass on.
bool EndsTheCall(DWORD code) { return (code & 0xC0000000u) == 0xC0000000u || code == 0xE06D7363u; }

EXCEPTION_DISPOSITION __cdecl GuardHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*, void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  if (!EndsTheCall(record->ExceptionCode)) return ExceptionContinueSearch;
  auto* guard = static_cast<GuardRegistration*>(frame);
  guard->code = record->ExceptionCode;
  // Runs the unwind handlers of every frame below the guard; the chain then
  // ends at the guard, as it was when setjmp saved it.
  RtlUnwind(frame, nullptr, record, nullptr);
  longjmp(*guard->resume, 1);
}

}  // namespace

bool CallGuarded(void (*body)(void* context), void* context, uint32_t* exceptionCode) {
  jmp_buf resume;
  volatile GuardRegistration guard{};
  guard.previous = ChainHead();
  guard.handler = &GuardHandler;
  guard.resume = &resume;
  guard.code = 0;
  SetChainHead(const_cast<GuardRegistration*>(&guard));
  volatile bool returned = false;
  if (setjmp(resume) == 0) {
    body(context);
    returned = true;
  }
  SetChainHead(guard.previous);
  if (!returned) {
    // The page that catches the next overflow was used up by this one.
    if (guard.code == EXCEPTION_STACK_OVERFLOW) _resetstkoflw();
    if (exceptionCode) *exceptionCode = guard.code;
  }
  return returned;
}

}  // namespace tv
