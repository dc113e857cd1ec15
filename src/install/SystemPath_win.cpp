/*
 * Reads the system PATH, lets EditPathText change the text, writes it back and broadcasts the
 * change. A step that fails or changes nothing returns false at once, so the broadcast follows
 * only a successful write.
 */
#include "install/SystemPath.h"

#include <windows.h>

#include "engine/EngineState.h"
#include "install/Registration.h"
#include "lib/file/PathEncoding.h"
#include "lib/registry/RegistryKey.h"
#include "lib/text/CodePage.h"
#include "uninstall/UninstallKeyNames.h"

namespace tv {

namespace {

inline constexpr UINT kSettingChangeTimeoutMs = 5000;

void AnnounceEnvironmentChange() {
  DWORD_PTR answer = 0;
  // The timeout counts for each top-level window in turn, so several slow ones can hold the call
  // for longer than 5 seconds in total.
  SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG,
                      kSettingChangeTimeoutMs, &answer);
}

}  // namespace

bool EditSystemPath(const String& folder, PathEdit edit) {
  RegistryKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, String(kSystemEnvironmentPath), kRegOpenExisting, kRegAccessReadWrite) ==
      kRegOpenFailed) {
    return false;
  }
  const String nameW = ToUtf16(String(kSystemPathValue), kCodePageAnsi);
  String pathW = key.ReadTextW(nameW);
  if (!EditPathText(pathW, WidePath(folder), edit)) return false;
  if (!key.WriteTextW(nameW, pathW, kRegAsExpandable)) return false;
  AnnounceEnvironmentChange();
  return true;
}

void AddFolderToSystemPath(const Settings& script, const InstallState& state) {
  if (!script.HasScriptOption(ScriptOption::kAddToPath)) return;
  EditSystemPath(String(state.installFolder.c_str()), PathEdit::kAdd);
}

}  // namespace tv
