/*
 * Registers one applet as a registry value, named by AppletNameW and holding the target's path.
 * The log line is begun before the attempt and completed with its outcome, and the uninstaller's
 * record follows only a successful write.
 */
#include <windows.h>

#include "install/ControlPanelApplet.h"
#include "lib/file/PathEncoding.h"
#include "lib/registry/RegistryKey.h"
#include "lib/system/ErrorText.h"
#include "lib/text/CodePage.h"
#include "uninstall/ActionLog.h"

namespace tv {

void RegisterControlPanelApplet(const FileRecord& record, const String& target, UninstallData& uninstall,
                                bool product64, ActionLog& actionLog) {
  const String nameW = AppletNameW(record.label, target);
  // The log and the record that the uninstaller reads back hold the name
  // in the ANSI code page.
  const String name = FromUtf16(nameW, kCodePageAnsi);
  actionLog.LogText("Registering control panel applet \"", name, "\"...");
  RegistryKey applets;
  // A missing key counts as a failure and is not created; the write is tried only once the key is
  // open.
  bool written = applets.OpenPath(String(kAppletRegistryKeyText), kRegOpenExisting,
                                  kRegAccessReadWrite | (product64 ? kRegView64 : 0)) != kRegOpenFailed &&
                 applets.WriteTextW(nameW, WidePath(target));
  if (!written) {
    actionLog.LogText("FAILED!\r\n", LastErrorText(), "\r\n\r\n");
    return;
  }
  actionLog.LogText("OK\r\n");
  AddAppletRecord(uninstall, name);
}

}  // namespace tv
