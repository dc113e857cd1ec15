// The crash report: a plain text of what is known about a processor fault
// and the machine it happened on. Built from a plain record of facts, so that
// every line is checked on the host with an injected fault.
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "lib/text/Vector.h"

namespace tv {

// The x86 registers of the faulting thread.
struct CpuRegisters {
  uint32_t flags = 0;
  uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, edi = 0, esi = 0;
  uint32_t eip = 0, ebp = 0, esp = 0;
  uint32_t cs = 0, ds = 0, es = 0, fs = 0, gs = 0, ss = 0;
};

// What the filter hands to the handler.
struct ExceptionInfo {
  uint32_t code = 0;
  uint32_t address = 0;
  bool continuable = false;
  bool writeAccess = false;    // access violations: the faulting access wrote
  uint32_t memoryAddress = 0;  // access violations: the address accessed
  CpuRegisters registers;
  uint32_t threadId = 0;  // the faulting thread (the report may be built on another)
  // The system's record of the thread's context at the fault (a CONTEXT on
  // Windows), for the stack walk; null in reports built from facts alone.
  const void* context = nullptr;
};

inline constexpr uint32_t kExceptionAccessViolation = 0xC0000005;
inline constexpr uint32_t kExceptionBreakpoint = 0x80000003;
inline constexpr uint32_t kExceptionSingleStep = 0x80000004;
inline constexpr uint32_t kExceptionNoncontinuable = 0xC0000025;
inline constexpr uint32_t kExceptionStackOverflow = 0xC00000FD;
inline constexpr uint32_t kExceptionIntegerDivide = 0xC0000094;
// An exception object of a C++ runtime that nothing caught.
inline constexpr uint32_t kExceptionThrownObject = 0xE06D7363;

struct ModuleRecord {
  String path;      // full path
  String baseName;  // file name
  uint32_t base = 0;
  uint32_t size = 0;
};

// The facts of the process and the machine that the report shows. Texts are
// 8-bit (code page 1252). Absent facts leave their lines out.
struct CrashFacts {
  String applicationTitle;
  String productVersion;  // empty: no version (the list stops there)
  String edition;
  Vector<ModuleRecord> modules;
  bool modulesListed = false;
  uint32_t threadId = 0;
  uint32_t mainThreadId = 0;
  bool processTimesKnown = false;
  int64_t secondsSinceStart = 0;
  int64_t kernelMilliseconds = 0;
  int64_t userMilliseconds = 0;
  String osName;
  String ieVersion;
  bool wordRegistered = false;
  String wordCurVer;  // "Word.Application.16"
  String language;
  uint32_t localeId = 0;
  uint32_t ansiCodePage = 0;
  bool lowMemoryRequested = false;
  String callStack;  // the stack walk's lines
};

// The code's text, or null for a code not in the table.
const char* ExceptionText(uint32_t code);

// "%I64d millisecond%s" below 1,000 ms, "%.1f seconds" below 100,000 ms, then
// minutes, hours and (from 1,440 minutes) days as the seconds span text does.
String MillisecondSpanText(int64_t milliseconds);

// The release name of a Word CurVer number ("16" -> "2016"), or "".
const char* OfficeReleaseName(int number);

// The module that holds the address, or null.
const ModuleRecord* ModuleAt(const Vector<ModuleRecord>& modules, uint32_t address);

// One line of the stack walk: frame and program counter in hex, the upper-
// cased module base name, and the symbol when there is one.
String StackFrameLine(uint32_t framePointer, uint32_t programCounter, const String& moduleBaseName,
                      const String& symbol);

// The whole report.
String BuildCrashReport(const ExceptionInfo& info, const CrashFacts& facts);

}  // namespace tv
