// The run-time function table and the system-folder library loader.
#include "lib/system/SystemFunctions.h"

#include <atomic>
#include <type_traits>

namespace tv {
namespace {

// Stand-ins where a missing function has an obvious meaning. Each one fails
// the way the system would on a version that lacks the call.
BOOL WINAPI NoFsRedirectionOff(PVOID* oldValue) {
  // Gives the caller's value a defined content, although nothing was switched off and there is
  // nothing to revert.
  if (oldValue) *oldValue = nullptr;
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}
// Partner of NoFsRedirectionOff: on a system without the pair, both halves report failure.
BOOL WINAPI NoFsRedirectionRevert(PVOID) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}
// A system without IsWow64Process runs no 32-bit emulation.
BOOL WINAPI NotWow64(HANDLE, PBOOL wow64) {
  if (wow64) *wow64 = FALSE;
  return TRUE;
}
// Before XP the native system information is the ordinary one.
void WINAPI PlainSystemInfo(LPSYSTEM_INFO info) { GetSystemInfo(info); }
// Before Vista there are no product codes.
BOOL WINAPI NoProductInfo(DWORD, DWORD, DWORD, DWORD, PDWORD type) {
  // Zero is PRODUCT_UNDEFINED, so a caller that skips the result still reads a defined type.
  if (type) *type = 0;
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}
// The four times are left untouched, so a caller must check the result before reading them.
BOOL WINAPI NoProcessTimes(HANDLE, LPFILETIME, LPFILETIME, LPFILETIME, LPFILETIME) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}
// Lets Shutdown call through the table without a null check: where powrprof.dll or its export is
// missing, the request fails with an error set.
BOOLEAN WINAPI NoSuspendState(BOOLEAN, BOOLEAN, BOOLEAN) {
  SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
  return FALSE;
}

// One row of the table. The texts are literals that live as long as the process, so the accessors
// can hand them out uncopied. A null fallback means that callers must test the pointer they get.
struct Entry {
  SystemFn id;
  const wchar_t* library;
  const char* exportName;
  GenericFunction fallback;
};

template <SystemFn Id>
Entry Row(const wchar_t* library, const char* exportName, typename SystemFnType<Id>::Type fallback = nullptr) {
  return Entry{Id, library, exportName, reinterpret_cast<GenericFunction>(fallback)};
}

// CachedLibrary compares these names by address, not by text. Rows must therefore use these
// constants and not a literal of their own, and a new library needs an entry in the cache list
// there as well as a constant here.
constexpr const wchar_t* kKernel32 = L"kernel32.dll";
constexpr const wchar_t* kNtdll = L"ntdll.dll";
constexpr const wchar_t* kAdvapi32 = L"advapi32.dll";
constexpr const wchar_t* kSetupApi = L"Setupapi.dll";
constexpr const wchar_t* kMsi = L"MSI.DLL";
constexpr const wchar_t* kSrClient = L"srclient.dll";
constexpr const wchar_t* kMsImg32 = L"msimg32.dll";
constexpr const wchar_t* kPowrProf = L"powrprof.dll";
constexpr const wchar_t* kDbgHelp = L"DBGHELP.DLL";
constexpr const wchar_t* kPsapi = L"psapi.dll";
constexpr const wchar_t* kOleAut32 = L"oleaut32.dll";
constexpr const wchar_t* kShell32 = L"shell32.dll";
constexpr const wchar_t* kComCtl32 = L"comctl32.dll";
constexpr const wchar_t* kVersion = L"version.dll";
constexpr const wchar_t* kWinInet = L"wininet.dll";

// One row per SystemFn, found by its id. Built on first use, so that the
// static initialisers of other files may already ask for functions.
const Entry* Table(int& count) {
  static const Entry table[] = {
      Row<SystemFn::kSetDefaultDllDirectories>(kKernel32, "SetDefaultDllDirectories"),
      Row<SystemFn::kWow64DisableWow64FsRedirection>(kKernel32, "Wow64DisableWow64FsRedirection", NoFsRedirectionOff),
      Row<SystemFn::kWow64RevertWow64FsRedirection>(kKernel32, "Wow64RevertWow64FsRedirection", NoFsRedirectionRevert),
      Row<SystemFn::kIsWow64Process>(kKernel32, "IsWow64Process", NotWow64),
      Row<SystemFn::kGetNativeSystemInfo>(kKernel32, "GetNativeSystemInfo", PlainSystemInfo),
      Row<SystemFn::kGetProductInfo>(kKernel32, "GetProductInfo", NoProductInfo),
      Row<SystemFn::kGetTimeZoneInformationForYear>(kKernel32, "GetTimeZoneInformationForYear"),
      Row<SystemFn::kGetProcessTimes>(kKernel32, "GetProcessTimes", NoProcessTimes),
      Row<SystemFn::kMoveFileExW>(kKernel32, "MoveFileExW"),
      Row<SystemFn::kGetDiskFreeSpaceExW>(kKernel32, "GetDiskFreeSpaceExW"),
      Row<SystemFn::kGetLongPathNameW>(kKernel32, "GetLongPathNameW"),
      Row<SystemFn::kCreateToolhelp32Snapshot>(kKernel32, "CreateToolhelp32Snapshot"),
      Row<SystemFn::kModule32FirstW>(kKernel32, "Module32FirstW"),
      Row<SystemFn::kModule32NextW>(kKernel32, "Module32NextW"),
      Row<SystemFn::kBeginUpdateResourceA>(kKernel32, "BeginUpdateResourceA"),
      Row<SystemFn::kUpdateResourceA>(kKernel32, "UpdateResourceA"),
      Row<SystemFn::kEndUpdateResourceA>(kKernel32, "EndUpdateResourceA"),
      Row<SystemFn::kRtlGetVersion>(kNtdll, "RtlGetVersion"),
      Row<SystemFn::kRegDeleteKeyExW>(kAdvapi32, "RegDeleteKeyExW"),
      Row<SystemFn::kSetupCopyOEMInfW>(kSetupApi, "SetupCopyOEMInfW"),
      Row<SystemFn::kSetupUninstallOEMInfW>(kSetupApi, "SetupUninstallOEMInfW"),
      Row<SystemFn::kMsiSetInternalUI>(kMsi, "MsiSetInternalUI"),
      Row<SystemFn::kMsiInstallProductW>(kMsi, "MsiInstallProductW"),
      Row<SystemFn::kSRSetRestorePointW>(kSrClient, "SRSetRestorePointW"),
      Row<SystemFn::kGradientFill>(kMsImg32, "GradientFill"),
      Row<SystemFn::kSetSuspendState>(kPowrProf, "SetSuspendState", NoSuspendState),
      Row<SystemFn::kSymSetOptions>(kDbgHelp, "SymSetOptions"),
      Row<SystemFn::kSymInitialize>(kDbgHelp, "SymInitialize"),
      Row<SystemFn::kSymCleanup>(kDbgHelp, "SymCleanup"),
      Row<SystemFn::kStackWalk64>(kDbgHelp, "StackWalk64"),
      Row<SystemFn::kSymFunctionTableAccess64>(kDbgHelp, "SymFunctionTableAccess64"),
      Row<SystemFn::kSymGetModuleBase64>(kDbgHelp, "SymGetModuleBase64"),
      Row<SystemFn::kSymFromAddr>(kDbgHelp, "SymFromAddr"),
      Row<SystemFn::kEnumProcessModules>(kPsapi, "EnumProcessModules"),
      Row<SystemFn::kGetModuleFileNameExW>(kPsapi, "GetModuleFileNameExW"),
      Row<SystemFn::kGetModuleBaseNameW>(kPsapi, "GetModuleBaseNameW"),
      Row<SystemFn::kGetModuleInformation>(kPsapi, "GetModuleInformation"),
      Row<SystemFn::kLoadTypeLib>(kOleAut32, "LoadTypeLib"),
      Row<SystemFn::kLoadTypeLibEx>(kOleAut32, "LoadTypeLibEx"),
      Row<SystemFn::kRegisterTypeLib>(kOleAut32, "RegisterTypeLib"),
      Row<SystemFn::kUnRegisterTypeLib>(kOleAut32, "UnRegisterTypeLib"),
      Row<SystemFn::kSHChangeNotify>(kShell32, "SHChangeNotify"),
      Row<SystemFn::kSHGetSpecialFolderPathA>(kShell32, "SHGetSpecialFolderPathA"),
      Row<SystemFn::kSHGetSpecialFolderPathW>(kShell32, "SHGetSpecialFolderPathW"),
      Row<SystemFn::kSHGetKnownFolderPath>(kShell32, "SHGetKnownFolderPath"),
      Row<SystemFn::kShellExecuteW>(kShell32, "ShellExecuteW"),
      Row<SystemFn::kShellExecuteExW>(kShell32, "ShellExecuteExW"),
      Row<SystemFn::kInitCommonControlsEx>(kComCtl32, "InitCommonControlsEx"),
      Row<SystemFn::kGetFileVersionInfoSizeW>(kVersion, "GetFileVersionInfoSizeW"),
      Row<SystemFn::kGetFileVersionInfoW>(kVersion, "GetFileVersionInfoW"),
      Row<SystemFn::kVerQueryValueW>(kVersion, "VerQueryValueW"),
      Row<SystemFn::kInternetOpenW>(kWinInet, "InternetOpenW"),
      Row<SystemFn::kInternetOpenUrlW>(kWinInet, "InternetOpenUrlW"),
      Row<SystemFn::kInternetSetOptionW>(kWinInet, "InternetSetOptionW"),
      Row<SystemFn::kInternetReadFile>(kWinInet, "InternetReadFile"),
      Row<SystemFn::kInternetCloseHandle>(kWinInet, "InternetCloseHandle"),
  };
  // Checks the number of rows, not their ids: with one id listed twice and another left out it
  // would still hold, and InRange would then refuse the id left out.
  static_assert(sizeof(table) / sizeof(table[0]) == static_cast<int>(SystemFn::kCount), "one row per SystemFn");
  count = static_cast<int>(sizeof(table) / sizeof(table[0]));
  return table;
}
// Also the size of gSlots, which is indexed by the enum value and not by the row's position.
constexpr int kCount = static_cast<int>(SystemFn::kCount);
// Searches by id, so the rows need not follow the order of the enum. The pointer leads into the
// static table and stays valid; null means that the id has no row.
const Entry* FindRow(SystemFn id) {
  int count = 0;
  const Entry* table = Table(count);
  for (int i = 0; i < count; ++i) {
    if (table[i].id == id) return &table[i];
  }
  return nullptr;
}

// The declared types match the system headers' own declarations.
static_assert(std::is_same_v<SystemFnType<SystemFn::kRegDeleteKeyExW>::Type, decltype(&::RegDeleteKeyExW)>);
// SystemFunction casts without any check, so a wrong type in the header would show only as a
// broken call at run time. Since decltype does not evaluate its operand, these comparisons add no
// import, and the program still starts where a function is missing.
static_assert(std::is_same_v<SystemFnType<SystemFn::kGradientFill>::Type, decltype(&::GradientFill)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kGetProductInfo>::Type, decltype(&::GetProductInfo)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kGetProcessTimes>::Type, decltype(&::GetProcessTimes)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kSetupCopyOEMInfW>::Type, decltype(&::SetupCopyOEMInfW)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kMsiInstallProductW>::Type, decltype(&::MsiInstallProductW)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kMsiSetInternalUI>::Type, decltype(&::MsiSetInternalUI)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kStackWalk64>::Type, decltype(&::StackWalk64)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kSymFromAddr>::Type, decltype(&::SymFromAddr)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kLoadTypeLibEx>::Type, decltype(&::LoadTypeLibEx)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kRegisterTypeLib>::Type, decltype(&::RegisterTypeLib)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kShellExecuteW>::Type, decltype(&::ShellExecuteW)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kShellExecuteExW>::Type, decltype(&::ShellExecuteExW)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kInternetOpenUrlW>::Type, decltype(&::InternetOpenUrlW)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kInternetReadFile>::Type, decltype(&::InternetReadFile)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kInitCommonControlsEx>::Type, decltype(&::InitCommonControlsEx)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kGetFileVersionInfoW>::Type, decltype(&::GetFileVersionInfoW)>);
static_assert(std::is_same_v<SystemFnType<SystemFn::kVerQueryValueW>::Type, decltype(&::VerQueryValueW)>);
static_assert(
    std::is_same_v<SystemFnType<SystemFn::kCreateToolhelp32Snapshot>::Type, decltype(&::CreateToolhelp32Snapshot)>);

// Per row: the resolved pointer (or fallback) once known.
struct Slot {
  // Written last and read first: once it is true, the two other fields are final for readers.
  std::atomic<bool> known{false};
  // Holds the fallback when the system lacks the function, so it can be non-null while available
  // is false.
  std::atomic<GenericFunction> function{nullptr};
  std::atomic<bool> available{false};
};
// Constant-initialised, hence ready before the static initialisers of other files run, which may
// already ask for functions.
Slot gSlots[kCount];

// The guard for everything below: once it has passed, the id can index gSlots and FindRow does not
// return null. kCount itself is refused.
bool InRange(SystemFn id) {
  return static_cast<int>(id) >= 0 && static_cast<int>(id) < kCount && FindRow(id) != nullptr;
}

// Asks kernel32 directly and not through the table. Resolving a table entry may load a library,
// which comes back here through LoadSystemLibrary, and would re-enter the initialisation of the
// static below.
bool SearchFlagsSupported() {
  // LOAD_LIBRARY_SEARCH_* came with SetDefaultDllDirectories (Windows 8, and
  // Windows 7 with its loader update); kernel32 is always loaded.
  static const bool supported = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories") !=
                                nullptr;
  return supported;
}

// One module per library name, loaded on first use and kept for the life of
// the process: the function pointers handed out must stay valid.
HMODULE CachedLibrary(const wchar_t* fileName) {
  struct Cached {
    const wchar_t* name;
    std::atomic<HMODULE> module{nullptr};
  };
  static Cached cache[] = {{kKernel32}, {kNtdll},   {kAdvapi32}, {kSetupApi}, {kMsi},
                           {kSrClient}, {kMsImg32}, {kPowrProf}, {kDbgHelp},  {kPsapi},
                           {kOleAut32}, {kShell32}, {kComCtl32}, {kVersion},  {kWinInet}};
  for (Cached& c : cache) {
    // A comparison of addresses, which works because table and cache use the same constants.
    if (c.name != fileName) continue;
    HMODULE module = c.module.load();
    if (module) return module;
    module = LoadSystemLibrary(fileName);
    // The failure is not remembered here. The asking row settles on its fallback in Resolve, while
    // another row of the same library will try the load again.
    if (!module) return nullptr;
    HMODULE expected = nullptr;
    // Without a lock two threads can both load the library, and each load adds a reference. The
    // exchange lets one of them store its handle; for the other it fails and puts the winner's
    // handle into expected.
    if (!c.module.compare_exchange_strong(expected, module)) {
      FreeLibrary(module);  // another thread won; keep one reference
      return expected;
    }
    return module;
  }
  // Reached only for a name that is not in the cache list; Resolve then treats the function as
  // missing.
  return nullptr;
}

// Fills the slot of an id on first request; the id must have passed InRange, as the row is used
// without a null check. There is no lock, so threads that arrive together may each do the lookup
// and store its result.
void Resolve(SystemFn id) {
  Slot& slot = gSlots[static_cast<int>(id)];
  // The acquire pairs with the release store at the end, so a thread that sees the slot as known
  // also sees its function and availability.
  if (slot.known.load(std::memory_order_acquire)) return;
  const Entry& entry = *FindRow(id);
  // A failed load or lookup sets the last error. Restoring it keeps the mere question for a
  // function from disturbing an error that the caller has yet to read.
  DWORD savedError = GetLastError();
  GenericFunction function = nullptr;
  if (HMODULE module = CachedLibrary(entry.library)) {
    function = reinterpret_cast<GenericFunction>(GetProcAddress(module, entry.exportName));
  }
  SetLastError(savedError);
  // Recorded from the lookup itself, before the fallback can take the place of a null pointer.
  slot.available.store(function != nullptr);
  slot.function.store(function ? function : entry.fallback);
  // Has to stay last: set earlier, it would let another thread return the slot's initial null
  // pointer.
  slot.known.store(true, std::memory_order_release);
}

}  // namespace

HMODULE LoadSystemLibrary(const wchar_t* fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // This flag confines the search to the system folder for the library and its dependencies alike.
  if (SearchFlagsSupported()) return LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return LoadSystemLibraryByPath(fileName);
}

HMODULE LoadSystemLibraryByPath(const wchar_t* fileName) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // GetSystemDirectoryW gives at most MAX_PATH - 1 = 259 characters here. With a backslash that
  // makes 260 of 324, which leaves at least 63 for the file name and one for the final zero.
  wchar_t path[MAX_PATH + 64];
  UINT n = GetSystemDirectoryW(path, MAX_PATH);
  // Zero is a failure; a value of MAX_PATH or more is the size that would have been needed, and
  // path then holds no usable text.
  if (n == 0 || n >= MAX_PATH) return nullptr;
  // The system folder comes without a trailing backslash unless it is a root.
  if (path[n - 1] != L'\\') path[n++] = L'\\';
  for (const wchar_t* p = fileName; *p; ++p) {
    // Keeps one place for the final zero. After "C:\Windows\System32\" n is 20, so 303 characters
    // fit (places 20 to 322) and the zero goes to 323; a longer name is refused, not cut short.
    if (n + 1 >= sizeof(path) / sizeof(path[0])) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return nullptr;
    }
    path[n++] = *p;
  }
  path[n] = 0;
  // The altered search order looks for the library's own dependencies beside
  // it, in the system folder, and not in the program's folder first.
  return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// An id without a row gives null, the same answer as a missing function without a fallback.
GenericFunction ResolveSystemFunction(SystemFn id) {
  if (!InRange(id)) return nullptr;
  Resolve(id);
  return gSlots[static_cast<int>(id)].function.load();
}

// Resolves the entry first, so even this question may load the library.
bool SystemFunctionAvailable(SystemFn id) {
  if (!InRange(id)) return false;
  Resolve(id);
  return gSlots[static_cast<int>(id)].available.load();
}

// Like the two accessors below, reads the table only and loads nothing; the fallback is returned
// even where the system has the function.
GenericFunction SystemFunctionFallback(SystemFn id) { return InRange(id) ? FindRow(id)->fallback : nullptr; }

// For an id out of range the answer is an empty text and not null, so it can be used as a string
// unchecked.
const wchar_t* SystemFunctionLibrary(SystemFn id) { return InRange(id) ? FindRow(id)->library : L""; }

const char* SystemFunctionExport(SystemFn id) { return InRange(id) ? FindRow(id)->exportName : ""; }

bool RestrictLibrarySearch() {
  SetDllDirectoryW(L"");
  // This entry has no fallback, so null is an expected answer on older systems; the call above has
  // taken effect by then.
  auto setDefault = SystemFunction<SystemFn::kSetDefaultDllDirectories>();
  // Holds for the whole process: later loads by bare name no longer look in the program's own
  // folder.
  return setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace tv
