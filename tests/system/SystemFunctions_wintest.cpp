// The run-time function table resolves from the system folder only.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <thread>
#include <vector>

#include "lib/system/Owned.h"
#include "lib/system/Process.h"
#include "lib/system/SystemFunctions.h"

namespace tv {
namespace {

std::wstring Lower(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
  return text;
}

// FROM_ADDRESS makes Windows read the second argument as an address inside a module instead of a
// name. UNCHANGED_REFCOUNT leaves the module's reference count alone, so no FreeLibrary is owed
// for the handle. An address that lies in no loaded module gives an empty string.
std::wstring FolderOfAddress(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module)) {
    return L"";
  }
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  std::wstring full(path, n);
  // Cutting before the last backslash turns C:\Windows\System32\msi.dll into c:\windows\system32,
  // the same form that SystemFolders builds, so the two compare as plain strings.
  return Lower(full.substr(0, full.find_last_of(L'\\')));
}

// The system folder as a 32-bit program may see it: System32 or, under
// 64-bit Windows, SysWOW64.
std::vector<std::wstring> SystemFolders() {
  std::vector<std::wstring> folders;
  wchar_t path[MAX_PATH];
  UINT n = GetSystemDirectoryW(path, MAX_PATH);
  folders.push_back(Lower(std::wstring(path, n)));
  n = GetSystemWow64DirectoryW(path, MAX_PATH);
  // A 32-bit Windows has no such folder and the call returns 0, which leaves one entry in the
  // list. A result of MAX_PATH or more would be the size needed, not the length of text written.
  if (n > 0 && n < MAX_PATH) folders.push_back(Lower(std::wstring(path, n)));
  return folders;
}

// The whole folder must match, so a module in a subfolder of System32 is not accepted. Both sides
// are lower-cased beforehand because Windows may report the same path in different case.
bool InSystemFolder(const std::wstring& folder) {
  for (const std::wstring& f : SystemFolders()) {
    if (folder == f) return true;
  }
  return false;
}

TEST(SystemFunctions, EveryRowNamesItsLibraryAndExport) {
  for (int i = 0; i < static_cast<int>(SystemFn::kCount); ++i) {
    SystemFn id = static_cast<SystemFn>(i);
    // More than four characters means more than a bare ".dll"; MSI.DLL has seven.
    EXPECT_GT(wcslen(SystemFunctionLibrary(id)), 4u) << i;
    EXPECT_GT(strlen(SystemFunctionExport(id)), 3u) << i;
  }
  EXPECT_STREQ(SystemFunctionExport(SystemFn::kGradientFill), "GradientFill");
  EXPECT_STREQ(SystemFunctionLibrary(SystemFn::kMsiInstallProductW), L"MSI.DLL");
  // kCount is one past the last row and -1 lies before the first. Both must be turned down by the
  // range check instead of being used as an index.
  EXPECT_EQ(ResolveSystemFunction(SystemFn::kCount), nullptr);
  EXPECT_FALSE(SystemFunctionAvailable(static_cast<SystemFn>(-1)));
}

TEST(SystemFunctions, ResolvedFunctionsComeFromTheSystemFolder) {
  // These entries have to exist on the test system. The loop further down skips rows that are
  // unavailable, so without this list a table that resolved nothing would go unnoticed there.
  const SystemFn expected[] = {
      SystemFn::kSetupCopyOEMInfW, SystemFn::kMsiInstallProductW,
      SystemFn::kGradientFill,     SystemFn::kSetSuspendState,
      SystemFn::kSymInitialize,    SystemFn::kEnumProcessModules,
      SystemFn::kLoadTypeLib,      SystemFn::kSHGetSpecialFolderPathW,
      SystemFn::kShellExecuteW,    SystemFn::kWow64DisableWow64FsRedirection,
      SystemFn::kGetProductInfo,   SystemFn::kRegDeleteKeyExW,
      SystemFn::kRtlGetVersion,    SystemFn::kSetDefaultDllDirectories,
  };
  for (SystemFn id : expected) {
    EXPECT_TRUE(SystemFunctionAvailable(id)) << SystemFunctionExport(id);
  }
  int checked = 0;
  for (int i = 0; i < static_cast<int>(SystemFn::kCount); ++i) {
    SystemFn id = static_cast<SystemFn>(i);
    if (!SystemFunctionAvailable(id)) continue;
    GenericFunction f = ResolveSystemFunction(id);
    ASSERT_NE(f, nullptr) << SystemFunctionExport(id);
    std::wstring folder = FolderOfAddress(reinterpret_cast<const void*>(f));
    EXPECT_TRUE(InSystemFolder(folder)) << SystemFunctionExport(id);
    ++checked;
  }
  // The list above has 14 entries, so at least 14 rows must have passed through the folder check.
  EXPECT_GE(checked, static_cast<int>(sizeof(expected) / sizeof(expected[0])));
}

TEST(SystemFunctions, TypedAccessAndFallbacks) {
  // The typed pointer calls the system's function.
  auto isWow64 = SystemFunction<SystemFn::kIsWow64Process>();
  ASSERT_NE(isWow64, nullptr);
  BOOL wow64 = FALSE;
  // The return value says that the query worked. The flag itself depends on the machine, so it is
  // not compared.
  EXPECT_TRUE(isWow64(GetCurrentProcess(), &wow64));
  // Entries with a stand-in never hand out null.
  EXPECT_NE(SystemFunction<SystemFn::kGetNativeSystemInfo>(), nullptr);
  EXPECT_NE(SystemFunction<SystemFn::kGetProcessTimes>(), nullptr);
  EXPECT_NE(SystemFunction<SystemFn::kWow64RevertWow64FsRedirection>(), nullptr);
}

// The stand-ins are what older systems get; this one has every function, so
// they are called directly.
TEST(SystemFunctions, StandInsFailTheWayOldSystemsDo) {
  // The cast checks nothing, so the type and the fallback must name the same entry; a mismatch
  // would call through the wrong signature.
  auto noTimes = reinterpret_cast<SystemFnType<SystemFn::kGetProcessTimes>::Type>(
      SystemFunctionFallback(SystemFn::kGetProcessTimes));
  ASSERT_NE(noTimes, nullptr);
  FILETIME a, b, c, d;
  SetLastError(0);
  EXPECT_FALSE(noTimes(GetCurrentProcess(), &a, &b, &c, &d));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));

  auto noRedirectionOff = reinterpret_cast<SystemFnType<SystemFn::kWow64DisableWow64FsRedirection>::Type>(
      SystemFunctionFallback(SystemFn::kWow64DisableWow64FsRedirection));
  PVOID old = reinterpret_cast<PVOID>(1);
  EXPECT_FALSE(noRedirectionOff(&old));
  EXPECT_EQ(old, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));
  auto noRevert = reinterpret_cast<SystemFnType<SystemFn::kWow64RevertWow64FsRedirection>::Type>(
      SystemFunctionFallback(SystemFn::kWow64RevertWow64FsRedirection));
  EXPECT_FALSE(noRevert(nullptr));

  auto notWow64 = reinterpret_cast<SystemFnType<SystemFn::kIsWow64Process>::Type>(
      SystemFunctionFallback(SystemFn::kIsWow64Process));
  BOOL wow64 = TRUE;
  EXPECT_TRUE(notWow64(GetCurrentProcess(), &wow64));
  EXPECT_FALSE(wow64);

  auto plainInfo = reinterpret_cast<SystemFnType<SystemFn::kGetNativeSystemInfo>::Type>(
      SystemFunctionFallback(SystemFn::kGetNativeSystemInfo));
  // Zeroed first, so a processor count above 0 must have been filled in by the call.
  SYSTEM_INFO info{};
  plainInfo(&info);
  EXPECT_GT(info.dwNumberOfProcessors, 0u);

  auto noProduct = reinterpret_cast<SystemFnType<SystemFn::kGetProductInfo>::Type>(
      SystemFunctionFallback(SystemFn::kGetProductInfo));
  // The 7 must be replaced by 0 although the call returns FALSE.
  DWORD product = 7;
  EXPECT_FALSE(noProduct(6, 1, 0, 0, &product));
  EXPECT_EQ(product, 0u);

  auto noSuspend = reinterpret_cast<SystemFnType<SystemFn::kSetSuspendState>::Type>(
      SystemFunctionFallback(SystemFn::kSetSuspendState));
  EXPECT_FALSE(noSuspend(FALSE, FALSE, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CALL_NOT_IMPLEMENTED));

  // Where no stand-in makes sense the caller gets null and takes its own way.
  EXPECT_EQ(SystemFunctionFallback(SystemFn::kMoveFileExW), nullptr);
  EXPECT_EQ(SystemFunctionFallback(SystemFn::kSetDefaultDllDirectories), nullptr);
  EXPECT_EQ(SystemFunctionFallback(SystemFn::kGradientFill), nullptr);
}

TEST(SystemFunctions, ConcurrentFirstUseAgrees) {
  std::vector<std::thread> threads;
  // Sized before the threads start and not resized later, so each thread writes its own slot
  // without a lock. The index is captured by value because the loop goes on changing it.
  std::vector<GenericFunction> seen(8);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&seen, i] { seen[i] = ResolveSystemFunction(SystemFn::kSymFromAddr); });
  }
  // Joining makes the slots readable here, and destroying a std::thread that is still joinable
  // would end the program.
  for (std::thread& t : threads) t.join();
  for (GenericFunction f : seen) EXPECT_EQ(f, seen[0]);
}

TEST(SystemLibraries, PlantedLibraryIsNotLoaded) {
  // tvplanted.dll lies beside this program; the plain search finds it there.
  OwnedModule planted(LoadLibraryW(L"tvplanted.dll"));
  ASSERT_TRUE(planted) << "the build puts tvplanted.dll beside the test program";
  // Let go before the next attempt, because Windows can answer a bare name with a module already
  // loaded under that name, whatever folder it came from.
  planted.Reset();
  OwnedModule fromSystem(LoadSystemLibrary(L"tvplanted.dll"));
  EXPECT_FALSE(fromSystem);
  // The counterpart to the refusal above: a library that does lie in the system folder loads by
  // bare name.
  OwnedModule real(LoadSystemLibrary(L"msimg32.dll"));
  ASSERT_TRUE(real);
  EXPECT_TRUE(
      InSystemFolder(FolderOfAddress(reinterpret_cast<const void*>(GetProcAddress(real.Get(), "GradientFill")))));
  EXPECT_FALSE(LoadSystemLibrary(L""));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(SystemLibraries, FullSystemPathOfOlderSystems) {
  OwnedModule planted(LoadSystemLibraryByPath(L"tvplanted.dll"));
  EXPECT_FALSE(planted);
  OwnedModule real(LoadSystemLibraryByPath(L"psapi.dll"));
  ASSERT_TRUE(real);
  EXPECT_TRUE(
      InSystemFolder(FolderOfAddress(reinterpret_cast<const void*>(GetProcAddress(real.Get(), "EnumProcessModules")))));
  // 400 characters exceed MAX_PATH (260) even before the folder is put in front, so no module may
  // come back.
  std::wstring tooLong(400, L'x');
  EXPECT_FALSE(LoadSystemLibraryByPath(tooLong.c_str()));
}

TEST(SystemLibraries, ProgramsByFullSystemPath) {
  String regsvr32 = SystemProgramPath(L"regsvr32.exe");
  wchar_t system[MAX_PATH];
  UINT n = GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_EQ(std::wstring(regsvr32.w_str()), std::wstring(system, n) + L"\\regsvr32.exe");
  // INVALID_FILE_ATTRIBUTES would mean that nothing exists at the path, so this goes beyond
  // comparing its spelling.
  EXPECT_NE(GetFileAttributesW(regsvr32.w_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_NE(GetFileAttributesW(SystemProgramPath(L"notepad.exe").w_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(std::wstring(SystemFolder().w_str()), std::wstring(system, n));
}

// Changes the process's search order, so it runs after the tests above in
// this file (GoogleTest keeps the order of definition).
TEST(SystemLibraries, RestrictedSearchLeavesOutTheProgramFolder) {
  EXPECT_TRUE(RestrictLibrarySearch());
  // The same call succeeded in PlantedLibraryIsNotLoaded, so its failure here comes from the
  // restricted search.
  OwnedModule planted(LoadLibraryW(L"tvplanted.dll"));
  EXPECT_FALSE(planted);
  OwnedModule system(LoadLibraryW(L"msimg32.dll"));
  EXPECT_TRUE(system);
}

}  // namespace
}  // namespace tv
