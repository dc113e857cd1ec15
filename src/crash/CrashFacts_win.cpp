/*
 * Collects the machine and process facts of a crash report inside the process that faulted.
 * GatherCrashFacts drives the work: it lists the modules first, reads times, registry and locale
 * values, and walks the stack last, because the walk names each frame's module from that list.
 * System functions that may be absent are looked up at run time, and a missing one skips its part.
 * The module listing and the stack walk run under CallGuarded, since damaged memory can make them
 * fault again. The low-memory flag is set separately, by a handler that must be registered
 * beforehand.
 */
#include "crash/CrashFacts.h"

#include <windows.h>
// After windows.h:
#include <dbghelp.h>
#include <tlhelp32.h>

#include <atomic>

#include "crash/CrashFilter.h"
#include "crash/CrashSettings.h"
#include "lib/file/Handles.h"
#include "lib/registry/RegistryKey.h"
#include "lib/registry/RegistryValue.h"
#include "lib/system/CrashGuard.h"
#include "lib/system/SystemFunctions.h"
#include "lib/system/VersionFacts.h"
#include "lib/text/CodePage.h"
#include "lib/text/Fatal.h"
#include "lib/text/Memory.h"

namespace tv {

namespace {

std::atomic<bool> gLowMemoryRequested{false};
// Only the address of this variable is used, to identify the registration; its value is never
// read.
int gLowMemoryOwner;

// Releases nothing: it only notes that memory ran short.
bool NoteRequest(void*, size_t) {
  gLowMemoryRequested.store(true);
  return false;
}

String EightBit(const wchar_t* text, int32_t chars = kWholeText) {
  String out;
  FromUtf16(out, reinterpret_cast<const WChar*>(text), chars, kCodePageWindows1252);
  return out;
}

// Keeps the low 32 bits, the width of the module records and of the x86 registers they are
// compared with.
uint32_t Address32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

bool ListThroughToolHelp(Vector<ModuleRecord>& out) {
  auto snapshot = SystemFunction<SystemFn::kCreateToolhelp32Snapshot>();
  auto first = SystemFunction<SystemFn::kModule32FirstW>();
  auto next = SystemFunction<SystemFn::kModule32NextW>();
  if (!snapshot || !first || !next) return false;
  // Process id 0 stands for the calling process.
  const SnapshotHandle owned(snapshot(TH32CS_SNAPMODULE, 0));
  if (!owned) return false;
  HANDLE handle = owned.Get();
  MODULEENTRY32W entry{};
  // The size must be set before the first call, or Module32FirstW fails.
  entry.dwSize = sizeof(entry);
  bool any = false;
  for (BOOL more = first(handle, &entry); more; more = next(handle, &entry)) {
    ModuleRecord& m = out.Append();
    m.path = EightBit(entry.szExePath);
    m.baseName = EightBit(entry.szModule);
    m.base = Address32(entry.modBaseAddr);
    m.size = entry.modBaseSize;
    any = true;
  }
  // An empty listing counts as a failure, so that the caller tries the process-status functions.
  return any;
}

bool ListThroughProcessStatus(Vector<ModuleRecord>& out) {
  auto enumerate = SystemFunction<SystemFn::kEnumProcessModules>();
  auto fileName = SystemFunction<SystemFn::kGetModuleFileNameExW>();
  auto baseName = SystemFunction<SystemFn::kGetModuleBaseNameW>();
  auto information = SystemFunction<SystemFn::kGetModuleInformation>();
  if (!enumerate || !fileName || !baseName || !information) return false;
  HANDLE process = GetCurrentProcess();
  HMODULE modules[1024];
  DWORD needed = 0;
  if (!enumerate(process, modules, sizeof(modules), &needed)) return false;
  // The call reports the bytes needed for all modules, even beyond the array. With 4-byte handles,
  // 4800 bytes mean 1200 modules, and the count is held at 1024 so the loop stays inside the
  // array.
  const DWORD count = needed / sizeof(HMODULE) < 1024 ? needed / sizeof(HMODULE) : 1024;
  for (DWORD i = 0; i < count; ++i) {
    wchar_t path[MAX_PATH] = {};
    wchar_t name[MAX_PATH] = {};
    PsapiModuleInfo info{};
    fileName(process, modules[i], path, MAX_PATH);
    baseName(process, modules[i], name, MAX_PATH);
    // A module without base and size cannot be matched to an address, so it is left out. The
    // results of the two name calls are not checked: the zeroed buffers stand in for a missing
    // name.
    if (!information(process, modules[i], &info, sizeof(info))) continue;
    ModuleRecord& m = out.Append();
    m.path = EightBit(path);
    m.baseName = EightBit(name);
    m.base = Address32(info.base);
    m.size = info.size;
  }
  return out.Count() > 0;
}

// Sets found when the key opens, whether or not the named value exists in it.
String Registry8(HKEY root, const char* subkey, const char* name, bool& found) {
  RegistryKey key;
  found = key.Open(root, subkey, kRegOpenExisting, kRegAccessRead) != kRegOpenFailed;
  return found ? key.ReadText(name) : String();
}

// Joins the two halves into one count of 100-nanosecond units.
int64_t FileTimeValue(const FILETIME& t) { return (static_cast<int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

}  // namespace

CpuRegisters RegistersOf(const void* contextRecord) {
  CpuRegisters r;
  // Without a context the registers keep their default values.
  if (!contextRecord) return r;
  const CONTEXT& c = *static_cast<const CONTEXT*>(contextRecord);
  r.flags = c.EFlags;
  r.eax = c.Eax;
  r.ebx = c.Ebx;
  r.ecx = c.Ecx;
  r.edx = c.Edx;
  r.edi = c.Edi;
  r.esi = c.Esi;
  r.eip = c.Eip;
  r.ebp = c.Ebp;
  r.esp = c.Esp;
  r.cs = c.SegCs;
  r.ds = c.SegDs;
  r.es = c.SegEs;
  r.fs = c.SegFs;
  r.gs = c.SegGs;
  r.ss = c.SegSs;
  return r;
}

void NoteLowMemoryRequests() { RegisterLowMemoryHandler(&gLowMemoryOwner, &NoteRequest); }
bool LowMemoryWasRequested() { return gLowMemoryRequested.load(); }

bool ListLoadedModules(Vector<ModuleRecord>& out) {
  bool listed = false;
  // A damaged process can fault inside the listing; the report goes on
  // without the list.
  const bool returned = CallGuarded([&] {
    // C++ exceptions are caught here, inside the guarded call; the guard around it is for faults.
    try {
      out.Clear();
      listed = ListThroughToolHelp(out);
      if (!listed) {
        out.Clear();
        listed = ListThroughProcessStatus(out);
      }
    } catch (...) {
      listed = false;
    }
  });
  // A listing that broke off may have left some records behind; they are cleared so that false
  // always comes with an empty list.
  if (!returned || !listed) {
    out.Clear();
    return false;
  }
  return true;
}

String WalkStack(const ExceptionInfo& info, const Vector<ModuleRecord>& modules) {
  String lines;
  if (!info.context) return lines;
  auto initialize = SystemFunction<SystemFn::kSymInitialize>();
  auto walk = SystemFunction<SystemFn::kStackWalk64>();
  auto tableAccess = SystemFunction<SystemFn::kSymFunctionTableAccess64>();
  auto moduleBase = SystemFunction<SystemFn::kSymGetModuleBase64>();
  auto fromAddress = SystemFunction<SystemFn::kSymFromAddr>();
  auto cleanup = SystemFunction<SystemFn::kSymCleanup>();
  // The cleanup function is not required here; it is tested separately before its call.
  if (!initialize || !walk || !tableAccess || !moduleBase || !fromAddress) return lines;
  // Lines are added to the outer text frame by frame, so a fault midway still leaves the frames
  // found before it.
  CallGuarded([&] {
    HANDLE process = GetCurrentProcess();
    if (!initialize(process, nullptr, TRUE)) return;
    // StackWalk64 changes the context as it goes, so it gets a copy and the record in info stays
    // as it was.
    CONTEXT context = *static_cast<const CONTEXT*>(info.context);
    STACKFRAME64 frame{};
    // The walk starts from the registers at the fault: Eip for the code address, Ebp for the frame
    // and Esp for the stack.
    frame.AddrPC.Offset = context.Eip;
    frame.AddrPC.Mode = AddrModeFlat;
    frame.AddrFrame.Offset = context.Ebp;
    frame.AddrFrame.Mode = AddrModeFlat;
    frame.AddrStack.Offset = context.Esp;
    frame.AddrStack.Mode = AddrModeFlat;
    constexpr int kMaxFrames = 100;
    constexpr DWORD kNameChars = 2000;
    // Static storage keeps these 2000-odd bytes off the stack, which may be nearly used up after
    // an overflow. The buffer is shared, so two walks must not overlap.
    alignas(SYMBOL_INFO) static char symbolBuffer[sizeof(SYMBOL_INFO) + kNameChars];
    // The limit ends the walk when a damaged frame chain loops.
    for (int i = 0; i < kMaxFrames; ++i) {
      if (!walk(IMAGE_FILE_MACHINE_I386, process, GetCurrentThread(), &frame, &context, nullptr, tableAccess,
                moduleBase, nullptr)) {
        break;
      }
      if (frame.AddrPC.Offset == 0 || frame.AddrFrame.Offset == 0) break;
      const uint32_t pc = static_cast<uint32_t>(frame.AddrPC.Offset);
      const ModuleRecord* module = ModuleAt(modules, pc);
      auto* symbol = reinterpret_cast<SYMBOL_INFO*>(symbolBuffer);
      ZeroMemory(symbolBuffer, sizeof(symbolBuffer));
      // Both sizes must be set again for every frame, because the buffer has just been zeroed.
      symbol->SizeOfStruct = sizeof(SYMBOL_INFO);
      symbol->MaxNameLen = kNameChars;
      DWORD64 displacement = 0;
      String name;
      if (fromAddress(process, frame.AddrPC.Offset, &displacement, symbol) && symbol->Name[0]) {
        // NameLen can be larger than what the buffer received, so the copied length is held to at
        // most 1999 characters.
        const ULONG length = symbol->NameLen < kNameChars ? symbol->NameLen : kNameChars - 1;
        name = String(symbol->Name, static_cast<int32_t>(length));
      }
      lines.Append(StackFrameLine(static_cast<uint32_t>(frame.AddrFrame.Offset), pc,
                                  module ? module->baseName : String(), name));
    }
    if (cleanup) cleanup(process);
  });
  return lines;
}

CrashFacts GatherCrashFacts(const ExceptionInfo& info) {
  CrashFacts facts;
  const CrashReportSettings& settings = CrashSettings();
  facts.applicationTitle = ApplicationTitle();
  facts.productVersion = settings.productVersion;
  facts.edition = settings.edition;
  facts.modulesListed = ListLoadedModules(facts.modules);
  // Falls back to the calling thread when info carries no thread id.
  facts.threadId = info.threadId ? info.threadId : GetCurrentThreadId();
  facts.mainThreadId = CrashMainThreadId();

  FILETIME created, exited, kernel, user;
  auto times = SystemFunction<SystemFn::kGetProcessTimes>();
  if (times && times(GetCurrentProcess(), &created, &exited, &kernel, &user)) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    facts.processTimesKnown = true;
    const int64_t since = FileTimeValue(now) - FileTimeValue(created);
    // A clock set back since the start would give a negative span, which becomes 0. Otherwise
    // 25,000,000 units give 2 whole seconds; the division by 10000 below gives milliseconds.
    facts.secondsSinceStart = since > 0 ? since / 10000000 : 0;
    facts.kernelMilliseconds = FileTimeValue(kernel) / 10000;
    facts.userMilliseconds = FileTimeValue(user) / 10000;
  }
  facts.osName = OsName(CurrentVersionFacts());
  bool found = false;
  facts.ieVersion = Registry8(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Internet Explorer", "Version", found);
  facts.wordCurVer = Registry8(HKEY_CLASSES_ROOT, "Word.Application\\CurVer", "", found);
  // The flag now belongs to the Word key, as the second read has overwritten the result of the
  // first. Another registry read placed in between would break this.
  facts.wordRegistered = found;
  wchar_t language[128] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SENGLANGUAGE, language, 128) > 0) facts.language = EightBit(language);
  facts.localeId = GetUserDefaultLCID();
  facts.ansiCodePage = GetACP();
  facts.lowMemoryRequested = LowMemoryWasRequested();
  // When the listing failed, the module list is empty, and the walk still runs.
  facts.callStack = WalkStack(info, facts.modules);
  return facts;
}

}  // namespace tv
