// The one table of functions that are looked up at run time: those that older
// Windows versions lack and those of libraries the engine loads only when an
// action needs them.
//
// Every library of the table is loaded from the system folder only (never by a
// bare name through the search path): an installer is usually started from a
// download folder, where anyone can have left a DLL of the same name.
//
//   auto gradientFill = tv::SystemFunction<tv::SystemFn::kGradientFill>();
//   if (gradientFill) gradientFill(dc, ...);
//
// The accessor returns the system's function, or the entry's fallback when the
// library or the export is missing. Where no sound stand-in exists the
// fallback is null and the caller takes its own way (SystemFunctionAvailable
// tells the two cases apart for entries with a stand-in).
#pragma once

#include <windows.h>
// After windows.h:
#include <commctrl.h>
#include <dbghelp.h>
#include <msi.h>
#include <oleauto.h>
#include <setupapi.h>
#include <shellapi.h>
#include <shlobj.h>
#include <srrestoreptapi.h>
#include <tlhelp32.h>
#include <wininet.h>

namespace tv {

// Named after the exports; the 'k' keeps the names clear of the system
// headers' A/W macros.
enum class SystemFn : int {
  // kernel32.dll
  kSetDefaultDllDirectories,
  kWow64DisableWow64FsRedirection,
  kWow64RevertWow64FsRedirection,
  kIsWow64Process,
  kGetNativeSystemInfo,
  kGetProductInfo,
  kGetTimeZoneInformationForYear,
  kGetProcessTimes,
  kMoveFileExW,
  kGetDiskFreeSpaceExW,
  kGetLongPathNameW,
  kCreateToolhelp32Snapshot,
  kModule32FirstW,
  kModule32NextW,
  kBeginUpdateResourceA,
  kUpdateResourceA,
  kEndUpdateResourceA,
  // ntdll.dll
  kRtlGetVersion,
  // advapi32.dll
  kRegDeleteKeyExW,
  // Setupapi.dll
  kSetupCopyOEMInfW,
  kSetupUninstallOEMInfW,
  // MSI.DLL
  kMsiSetInternalUI,
  kMsiInstallProductW,
  // srclient.dll
  kSRSetRestorePointW,
  // msimg32.dll
  kGradientFill,
  // powrprof.dll
  kSetSuspendState,
  // DBGHELP.DLL
  kSymSetOptions,
  kSymInitialize,
  kSymCleanup,
  kStackWalk64,
  kSymFunctionTableAccess64,
  kSymGetModuleBase64,
  kSymFromAddr,
  // psapi.dll
  kEnumProcessModules,
  kGetModuleFileNameExW,
  kGetModuleBaseNameW,
  kGetModuleInformation,
  // oleaut32.dll (OLE automation)
  kLoadTypeLib,
  kLoadTypeLibEx,
  kRegisterTypeLib,
  kUnRegisterTypeLib,
  // shell32.dll
  kSHChangeNotify,
  kSHGetSpecialFolderPathA,
  kSHGetSpecialFolderPathW,
  kSHGetKnownFolderPath,
  kShellExecuteW,
  kShellExecuteExW,
  // comctl32.dll (the version 6 that the program's manifest names)
  kInitCommonControlsEx,
  // version.dll
  kGetFileVersionInfoSizeW,
  kGetFileVersionInfoW,
  kVerQueryValueW,
  // wininet.dll
  kInternetOpenW,
  kInternetOpenUrlW,
  kInternetSetOptionW,
  kInternetReadFile,
  kInternetCloseHandle,
  kCount
};

// Module information of the process-status library (psapi.h's MODULEINFO),
// repeated here so that this header does not pull in psapi.h's K32 macros.
struct PsapiModuleInfo {
  void* base;
  DWORD size;
  void* entryPoint;
};

template <SystemFn Id>
struct SystemFnType;
#define TV_SYSTEM_FN(id, ...)         \
  template <>                         \
  struct SystemFnType<SystemFn::id> { \
    using Type = __VA_ARGS__;         \
  }
TV_SYSTEM_FN(kSetDefaultDllDirectories, BOOL(WINAPI*)(DWORD));
TV_SYSTEM_FN(kWow64DisableWow64FsRedirection, BOOL(WINAPI*)(PVOID*));
TV_SYSTEM_FN(kWow64RevertWow64FsRedirection, BOOL(WINAPI*)(PVOID));
TV_SYSTEM_FN(kIsWow64Process, BOOL(WINAPI*)(HANDLE, PBOOL));
TV_SYSTEM_FN(kGetNativeSystemInfo, void(WINAPI*)(LPSYSTEM_INFO));
TV_SYSTEM_FN(kGetProductInfo, BOOL(WINAPI*)(DWORD, DWORD, DWORD, DWORD, PDWORD));
TV_SYSTEM_FN(kGetTimeZoneInformationForYear,
             BOOL(WINAPI*)(USHORT, PDYNAMIC_TIME_ZONE_INFORMATION, LPTIME_ZONE_INFORMATION));
TV_SYSTEM_FN(kGetProcessTimes, BOOL(WINAPI*)(HANDLE, LPFILETIME, LPFILETIME, LPFILETIME, LPFILETIME));
TV_SYSTEM_FN(kMoveFileExW, BOOL(WINAPI*)(LPCWSTR, LPCWSTR, DWORD));
TV_SYSTEM_FN(kGetDiskFreeSpaceExW, BOOL(WINAPI*)(LPCWSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER));
TV_SYSTEM_FN(kGetLongPathNameW, DWORD(WINAPI*)(LPCWSTR, LPWSTR, DWORD));
TV_SYSTEM_FN(kCreateToolhelp32Snapshot, HANDLE(WINAPI*)(DWORD, DWORD));
TV_SYSTEM_FN(kModule32FirstW, BOOL(WINAPI*)(HANDLE, LPMODULEENTRY32W));
TV_SYSTEM_FN(kModule32NextW, BOOL(WINAPI*)(HANDLE, LPMODULEENTRY32W));
TV_SYSTEM_FN(kBeginUpdateResourceA, HANDLE(WINAPI*)(LPCSTR, BOOL));
TV_SYSTEM_FN(kUpdateResourceA, BOOL(WINAPI*)(HANDLE, LPCSTR, LPCSTR, WORD, LPVOID, DWORD));
TV_SYSTEM_FN(kEndUpdateResourceA, BOOL(WINAPI*)(HANDLE, BOOL));
TV_SYSTEM_FN(kRtlGetVersion, LONG(WINAPI*)(OSVERSIONINFOEXW*));
TV_SYSTEM_FN(kRegDeleteKeyExW, LONG(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD));
TV_SYSTEM_FN(kSetupCopyOEMInfW, BOOL(WINAPI*)(PCWSTR, PCWSTR, DWORD, DWORD, PWSTR, DWORD, PDWORD, PWSTR*));
TV_SYSTEM_FN(kSetupUninstallOEMInfW, BOOL(WINAPI*)(PCWSTR, DWORD, PVOID));
TV_SYSTEM_FN(kMsiSetInternalUI, INSTALLUILEVEL(WINAPI*)(INSTALLUILEVEL, HWND*));
TV_SYSTEM_FN(kMsiInstallProductW, UINT(WINAPI*)(LPCWSTR, LPCWSTR));
TV_SYSTEM_FN(kSRSetRestorePointW, BOOL(WINAPI*)(PRESTOREPOINTINFOW, PSTATEMGRSTATUS));
TV_SYSTEM_FN(kGradientFill, BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG));
TV_SYSTEM_FN(kSetSuspendState, BOOLEAN(WINAPI*)(BOOLEAN, BOOLEAN, BOOLEAN));
TV_SYSTEM_FN(kSymSetOptions, DWORD(WINAPI*)(DWORD));
TV_SYSTEM_FN(kSymInitialize, BOOL(WINAPI*)(HANDLE, PCSTR, BOOL));
TV_SYSTEM_FN(kSymCleanup, BOOL(WINAPI*)(HANDLE));
TV_SYSTEM_FN(kStackWalk64,
             BOOL(WINAPI*)(DWORD, HANDLE, HANDLE, LPSTACKFRAME64, PVOID, PREAD_PROCESS_MEMORY_ROUTINE64,
                           PFUNCTION_TABLE_ACCESS_ROUTINE64, PGET_MODULE_BASE_ROUTINE64, PTRANSLATE_ADDRESS_ROUTINE64));
TV_SYSTEM_FN(kSymFunctionTableAccess64, PVOID(WINAPI*)(HANDLE, DWORD64));
TV_SYSTEM_FN(kSymGetModuleBase64, DWORD64(WINAPI*)(HANDLE, DWORD64));
TV_SYSTEM_FN(kSymFromAddr, BOOL(WINAPI*)(HANDLE, DWORD64, PDWORD64, PSYMBOL_INFO));
TV_SYSTEM_FN(kEnumProcessModules, BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, LPDWORD));
TV_SYSTEM_FN(kGetModuleFileNameExW, DWORD(WINAPI*)(HANDLE, HMODULE, LPWSTR, DWORD));
TV_SYSTEM_FN(kGetModuleBaseNameW, DWORD(WINAPI*)(HANDLE, HMODULE, LPWSTR, DWORD));
TV_SYSTEM_FN(kGetModuleInformation, BOOL(WINAPI*)(HANDLE, HMODULE, PsapiModuleInfo*, DWORD));
TV_SYSTEM_FN(kLoadTypeLib, HRESULT(WINAPI*)(LPCOLESTR, ITypeLib**));
TV_SYSTEM_FN(kLoadTypeLibEx, HRESULT(WINAPI*)(LPCOLESTR, REGKIND, ITypeLib**));
TV_SYSTEM_FN(kRegisterTypeLib, HRESULT(WINAPI*)(ITypeLib*, OLECHAR*, OLECHAR*));
TV_SYSTEM_FN(kUnRegisterTypeLib, HRESULT(WINAPI*)(REFGUID, WORD, WORD, LCID, SYSKIND));
TV_SYSTEM_FN(kSHChangeNotify, void(WINAPI*)(LONG, UINT, LPCVOID, LPCVOID));
TV_SYSTEM_FN(kSHGetSpecialFolderPathA, BOOL(WINAPI*)(HWND, LPSTR, int, BOOL));
TV_SYSTEM_FN(kSHGetSpecialFolderPathW, BOOL(WINAPI*)(HWND, LPWSTR, int, BOOL));
TV_SYSTEM_FN(kSHGetKnownFolderPath, HRESULT(WINAPI*)(REFKNOWNFOLDERID, DWORD, HANDLE, PWSTR*));
TV_SYSTEM_FN(kShellExecuteW, HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT));
TV_SYSTEM_FN(kShellExecuteExW, BOOL(WINAPI*)(SHELLEXECUTEINFOW*));
TV_SYSTEM_FN(kInitCommonControlsEx, BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*));
TV_SYSTEM_FN(kGetFileVersionInfoSizeW, DWORD(WINAPI*)(LPCWSTR, LPDWORD));
TV_SYSTEM_FN(kGetFileVersionInfoW, BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID));
TV_SYSTEM_FN(kVerQueryValueW, BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT));
TV_SYSTEM_FN(kInternetOpenW, HINTERNET(WINAPI*)(LPCWSTR, DWORD, LPCWSTR, LPCWSTR, DWORD));
TV_SYSTEM_FN(kInternetOpenUrlW, HINTERNET(WINAPI*)(HINTERNET, LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD_PTR));
TV_SYSTEM_FN(kInternetSetOptionW, BOOL(WINAPI*)(HINTERNET, DWORD, LPVOID, DWORD));
TV_SYSTEM_FN(kInternetReadFile, BOOL(WINAPI*)(HINTERNET, LPVOID, DWORD, LPDWORD));
TV_SYSTEM_FN(kInternetCloseHandle, BOOL(WINAPI*)(HINTERNET));
#undef TV_SYSTEM_FN

// A function pointer of no particular type, as the table stores it.
using GenericFunction = void (*)();

// The system's function, or the fallback (possibly null). Thread-safe; each
// library is loaded once and stays loaded until the process ends, so a
// returned pointer never dangles.
GenericFunction ResolveSystemFunction(SystemFn id);
// True when the system itself provides the function.
bool SystemFunctionAvailable(SystemFn id);
// The entry's stand-in for systems without the function (possibly null).
GenericFunction SystemFunctionFallback(SystemFn id);
// The library file name and the export name of an entry.
const wchar_t* SystemFunctionLibrary(SystemFn id);
const char* SystemFunctionExport(SystemFn id);

template <SystemFn Id>
typename SystemFnType<Id>::Type SystemFunction() {
  return reinterpret_cast<typename SystemFnType<Id>::Type>(ResolveSystemFunction(Id));
}

// Loads a library of the system folder by its file name: through
// LoadLibraryExW with LOAD_LIBRARY_SEARCH_SYSTEM32 where the system supports
// it, else by its full path in the system folder. Null on failure (last error
// set). The caller owns the reference.
HMODULE LoadSystemLibrary(const wchar_t* fileName);
// The way of systems without LOAD_LIBRARY_SEARCH_SYSTEM32: the full path in
// the system folder.
HMODULE LoadSystemLibraryByPath(const wchar_t* fileName);

// Restricts the process's own library search to the system folder (called at
// start; false where the system lacks SetDefaultDllDirectories) and removes
// the current folder from the search path in either case.
bool RestrictLibrarySearch();

}  // namespace tv
