/*
 * Installs one package through two functions looked up at run time, inside a crash guard, and
 * sorts the outcome three ways: crashed, failed with a code, or installed. Success may leave a
 * removal record in the uninstall data, the other two add to the failure summary, and the log gets
 * a line in each case.
 */
#include <windows.h>

#include "install/MsiPackage.h"
#include "lib/file/PathEncoding.h"
#include "lib/system/CrashGuard.h"
#include "lib/system/ErrorText.h"
#include "lib/system/SystemFunctions.h"
#include "uninstall/ActionLog.h"

namespace tv {

void InstallMsiPackage(const FileRecord& record, const String& target, UninstallData& uninstall, void* owner,
                       ActionLog& actionLog) {
  auto setInternalUi = SystemFunction<SystemFn::kMsiSetInternalUI>();
  auto installProduct = SystemFunction<SystemFn::kMsiInstallProductW>();
  const String targetW = WidePath(target);
  // Keeps this value when the guarded block returns early for a missing function, so that case is
  // reported as an ordinary failure with code 120.
  uint32_t code = kMsiUnavailable;
  // The package's own custom actions may run inside this process.
  const bool returned = CallGuarded([&] {
    if (!setInternalUi || !installProduct) return;
    HWND parent = static_cast<HWND>(owner);
    setInternalUi(static_cast<INSTALLUILEVEL>(record.packageOption), &parent);
    code = installProduct(reinterpret_cast<const wchar_t*>(targetW.w_str()), kMsiCommandLine);
  });
  if (!returned) {
    actionLog.LogText("Installing MSI package \"", target, "\"...CRASHED!\r\n");
    actionLog.AddFailureText(MsiCrashSummary(target));
    return;
  }
  const String report = MsiPackageReport(target, code, code ? SystemErrorText(code) : String());
  if (code == 0) {
    if (record.flags & FileFlag::kRemovePackageAtUninstall) AddMsiRecord(uninstall, target, record.packageOption);
  } else {
    actionLog.AddFailureText(report);
  }
  actionLog.LogText(report);
}

}  // namespace tv
