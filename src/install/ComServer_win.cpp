#include <windows.h>

#include "install/ComServer.h"
#include "lib/file/PathEncoding.h"
#include "lib/system/CrashGuard.h"
#include "lib/system/Owned.h"
#include "lib/system/Process.h"
#include "lib/system/RunProgram.h"
#include "uninstall/ActionLog.h"

namespace tv {
namespace {

// Handles this low are the error codes of the 16-bit loader, never a module.
constexpr uintptr_t kHighestFailedHandle = 31;

// The product's server by its full path; its own DLLs beside it are found
// even though the process searches only the system folder for libraries.
HMODULE LoadServer(const String& pathW) {
  const wchar_t* path = reinterpret_cast<const wchar_t*>(pathW.w_str());
  HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  // Systems without the search flags (Windows 7 before its loader update)
  // refuse them as an invalid parameter.
  if (!module && GetLastError() == ERROR_INVALID_PARAMETER) {
    module = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return module;
}

void RegisterWithRegsvr32(const String& pathW, ActionLog& actionLog) {
  bool started = false;
  const uint32_t exitCode = RunProgramW(Regsvr32CommandLineW(SystemProgramPath(TV_W("regsvr32.exe")), pathW),
                                        kRunWait | kRunHidden | kRunPumpMessages, SystemFolder(), &started);
  actionLog.LogText(ComRegistrationResult(static_cast<int32_t>(started ? exitCode : kRunFailed)));
}

// The loaded server, kept by the caller: after a crash inside it the module
// stays loaded, since unloading runs more of its code outside any guard.
void RegisterInProcess(const String& pathW, OwnedModule& module, ActionLog& actionLog) {
  HMODULE loaded = LoadServer(pathW);
  if (reinterpret_cast<uintptr_t>(loaded) <= kHighestFailedHandle) {
    actionLog.LogText("LoadLibrary() Failed\r\n");
    return;
  }
  module.Reset(loaded);
  using Register = HRESULT(STDAPICALLTYPE*)();
  auto registerServer =
      reinterpret_cast<Register>(reinterpret_cast<void*>(GetProcAddress(module.Get(), "DllRegisterServer")));
  if (!registerServer) {
    actionLog.LogText("GetProcAddress(\"DllRegisterServer\") Failed\r\n");
    return;
  }
  // A server that says it failed is reported as failed, not as registered.
  actionLog.LogText(ComRegistrationResult(static_cast<int32_t>(registerServer())));
}

}  // namespace

void RegisterComServers(const Array& paths, bool product64, ActionLog& actionLog) {
  for (int32_t i = 0; i < paths.Count(); ++i) {
    const String& path = paths[i];
    actionLog.LogFormat("Registering COM File \"%s\"...", path.c_str());
    const String pathW = WidePath(path);
    OwnedModule module;
    const bool returned = CallGuarded([&] {
      if (product64) {
        RegisterWithRegsvr32(pathW, actionLog);
      } else {
        RegisterInProcess(pathW, module, actionLog);
      }
    });
    if (!returned) {
      actionLog.LogText("CRASHED!\r\n");
      actionLog.AddFailureText(ComCrashSummary(path));
      module.Release();
    }
  }
}

}  // namespace tv
