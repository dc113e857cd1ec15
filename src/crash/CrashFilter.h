// The process's unhandled-exception filter: it decides which faults are
// reported, gathers the exception information and calls the installed
// handler. The decision is a pure function, checked on the host.
#pragma once

#include <cstdint>

#include "crash/CrashReport.h"

namespace tv {

// The handler's answer: true counts the exception as handled (the process
// ends); false passes it on to the system's own crash handling.
using CrashHandler = bool (*)(const ExceptionInfo& info);

enum class FilterAnswer {
  kContinueSearch,  // not ours: the next handler (or the system) decides
  kHandled,         // ends the process without a report
  kReport,          // call the handler
};

// Breakpoints, single steps, noncontinuable exceptions and escaped C++
// exception objects pass on; a worker thread's fault counts as handled
// without a report; with no handler, or one already running (a fault inside
// it), the search goes on.
FilterAnswer FilterDecision(uint32_t code, bool workerThread, bool handlerInstalled, bool handlerRunning);

// Windows: stores the handler and makes the filter the process's
// unhandled-exception filter; the calling thread is the main thread of the
// report. Called once, first thing at start.
void InstallCrashFilter(CrashHandler handler);
uint32_t CrashMainThreadId();
// True while the filter runs on some thread.
bool CrashFilterRunning();

}  // namespace tv
