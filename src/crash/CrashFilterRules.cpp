/*
 * A pure function sorts a fault by its code, then its thread, then the handler's state; the first
 * test that matches decides.
 */
#include "crash/CrashFilter.h"

namespace tv {

FilterAnswer FilterDecision(uint32_t code, bool workerThread, bool handlerInstalled, bool handlerRunning) {
  switch (code) {
    case kExceptionBreakpoint:
    case kExceptionSingleStep:
    case kExceptionNoncontinuable:
    case kExceptionThrownObject:
      return FilterAnswer::kContinueSearch;
    default:
      break;
  }
  // Tested before the handler, so a worker's fault is handled even when none is installed.
  if (workerThread) return FilterAnswer::kHandled;
  if (!handlerInstalled || handlerRunning) return FilterAnswer::kContinueSearch;
  return FilterAnswer::kReport;
}

}  // namespace tv
