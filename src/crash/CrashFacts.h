// Gathering the facts of a crash report on the faulting machine. Every
// source is optional: a missing one leaves its lines out or empty.
//
// Windows only.
#pragma once

#include "crash/CrashReport.h"

namespace tv {

// The registers of a CONTEXT record.
CpuRegisters RegistersOf(const void* context);

// From now on a request of the allocator for memory to be released is
// noted, for the report's out-of-memory line.
void NoteLowMemoryRequests();
bool LowMemoryWasRequested();

// The loaded modules (tool-help snapshot, else the process-status
// functions); false when neither could list them.
bool ListLoadedModules(Vector<ModuleRecord>& out);

// The stack walk from the context of `info` (empty without one, or without
// the debug help library).
String WalkStack(const ExceptionInfo& info, const Vector<ModuleRecord>& modules);

// Everything the report shows besides the exception itself.
CrashFacts GatherCrashFacts(const ExceptionInfo& info);

}  // namespace tv
