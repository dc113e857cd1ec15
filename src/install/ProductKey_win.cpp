// The product's own key, Software\name, for the machine and every user.
#include <windows.h>

#include "install/RegistryEntries.h"
#include "install/UninstallKeyValues.h"
#include "lib/registry/AllUsers.h"
#include "lib/registry/RegistryKey.h"
#include "lib/system/ErrorText.h"
#include "lib/text/CodePage.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallRegistry.h"

namespace tv {

uint32_t ProductRegistryView(const Settings& settings) { return settings.Bitness == 1 ? kRegView64 : 0; }

void CreateProductKey(const Settings& settings, ActionLog& actionLog) {
  if (settings.ProductRegistry.IsEmpty()) return;
  const uint32_t view = ProductRegistryView(settings);
  // Exactly the key the uninstaller removes for the Uninstall key's
  // ProductRegistry value ("Software\" and the name), converted as it
  // converts that value; backslashes around the name do not
  // make another key.
  const String path = ProductKeyPath(ProductRegistryPath(settings.ProductRegistry));
  if (path.IsEmpty()) return;
  AllUsersCreateKeyW(ToUtf16(path, kCodePageAnsi), view);  // a user's hive that refuses is no failure

  RegistryKey machine;
  SetLastError(ERROR_SUCCESS);
  if (machine.Open(HKEY_LOCAL_MACHINE, path, 0, kRegAccessReadWrite | view) != kRegOpenFailed) return;
  const DWORD code = GetLastError();
  if (code == ERROR_SUCCESS) return;
  actionLog.AddFailure("Error creating registry keys at \\Software\\%s\r\nCode %d: %s\r\n\r\n",
                       settings.ProductRegistry.c_str(), int(code), SystemErrorText(code).c_str());
}

}  // namespace tv
