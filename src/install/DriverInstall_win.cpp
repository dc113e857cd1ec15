/*
 * Installs INF files through SetupCopyOEMInfW, which is looked up at run time. A missing library
 * or function ends the whole step with one log line; after that each file stands alone, and a
 * refusal or crash does not keep the next one from its turn. Accepted files with a known location
 * are recorded for the uninstaller.
 */
#include <windows.h>
#include <setupapi.h>

#include "install/DriverInstall.h"
#include "lib/file/PathEncoding.h"
#include "lib/system/CrashGuard.h"
#include "lib/system/ErrorText.h"
#include "lib/system/Owned.h"
#include "lib/system/SystemFunctions.h"
#include "uninstall/ActionLog.h"

namespace tv {

void InstallDrivers(const Array& paths, UninstallData& uninstall, ActionLog& actionLog) {
  if (paths.IsEmpty()) return;
  // Loaded here and released at the end, not through the process's table:
  // the step tells a missing library from a missing function.
  OwnedModule setupApi(LoadSystemLibrary(L"Setupapi.dll"));
  if (!setupApi) {
    actionLog.LogText(kSetupApiMissingText);
    return;
  }
  using CopyOemInf = SystemFnType<SystemFn::kSetupCopyOEMInfW>::Type;
  auto copyOemInf =
      reinterpret_cast<CopyOemInf>(reinterpret_cast<void*>(GetProcAddress(setupApi.Get(), "SetupCopyOEMInfW")));
  if (!copyOemInf) {
    actionLog.LogText(kCopyOemInfMissingText);
    return;
  }
  actionLog.LogText("\r\n");
  for (int32_t i = 0; i < paths.Count(); ++i) {
    const String& path = paths[i];
    actionLog.LogText("Installing driver \"", path, "\"...");
    const String pathW = WidePath(path);
    // Cleared for each file, so a call that fills in no location yields an empty text and not the
    // previous driver's path.
    wchar_t destination[MAX_PATH + 1] = {};
    BOOL accepted = FALSE;
    DWORD error = 0;
    const bool returned = CallGuarded([&] {
      accepted = copyOemInf(reinterpret_cast<const wchar_t*>(pathW.w_str()), nullptr, SPOST_PATH, 0, destination,
                            MAX_PATH, nullptr, nullptr);
      // Taken directly after the call, before logging or text conversion can change the thread's
      // last error.
      error = accepted ? 0 : GetLastError();
    });
    if (!returned) {
      actionLog.LogText("CRASHED!\r\n");
      actionLog.AddFailureText(DriverCrashSummary(path));
      // After a crash the result variables may not have been set, so they are not evaluated.
      continue;
    }
    destination[MAX_PATH] = 0;
    const String finalPath = accepted ? EightBitPath(reinterpret_cast<const WChar*>(destination)) : String();
    actionLog.LogText(DriverResultText(accepted != FALSE, finalPath, error,
                                       accepted ? String() : SystemErrorText(error)));
    if (accepted && !finalPath.IsEmpty()) AddDriverRecord(uninstall, finalPath);
  }
}

}  // namespace tv
