/*
 * Puts one shortcut on a removable installation's drive: target and name are expanded, the link is
 * written, and its path is recorded for the uninstaller. The public function decides whether a
 * shortcut is wanted and runs the work inside a crash guard.
 */
#include "install/RootShortcut.h"

#include <windows.h>

#include "batch/PathVariablesSystem.h"
#include "engine/EngineState.h"
#include "install/ShellLink.h"
#include "install/ShortcutsPlan.h"
#include "install/ShortcutsSteps.h"
#include "lib/file/Directories.h"
#include "lib/file/PathEncoding.h"
#include "lib/system/CrashGuard.h"
#include "lib/text/CodePage.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"

namespace tv {

namespace {

void WriteRootShortcut(const Settings& script, InstallState& state, const ShortcutDisplay& display) {
  const String installFolder(state.installFolder.c_str());
  String target = script.RootShortcutTarget;
  // Variables come first, since an expanded one may already make the path absolute. A target that
  // MakeAbsolutePath cannot resolve against the installation folder stays as it is.
  ExpandPathVariables(target);
  String absolute;
  if (MakeAbsolutePath(target.c_str(), installFolder.c_str(), absolute)) target = absolute;
  // Placeholders are filled before the variables, so a %Variable% inside the filled-in text is
  // expanded too.
  String nameW = WithProductPlaceholders(script, ScriptTextToWide(script.RootShortcutName));
  ExpandPathVariablesW(nameW);

  const String pathW = RootShortcutPathW(WidePath(installFolder), nameW);
  const String path = EightBitPathOf(pathW);
  ShowShortcutPath(script, display, pathW);
  if (!CreateShellLinkA(path, target)) {
    ReportShortcutFailure(pathW, state.record);
    return;
  }
  if (script.HasScriptOption(ScriptOption::kLogShortcuts)) {
    state.record.LogFormat(kRootShortcutLine, FromUtf16(nameW, kCodePageAnsi, "?").c_str(), path.c_str());
  }
  // Reached only when the link was created; a failed one leaves no removal record.
  RecordUninstallItem(state.uninstall, path, UninstallItemKind::kFile);
}

}  // namespace

void CreateRootShortcut(const Settings& script, InstallState& state, const ShortcutDisplay& display) {
  if (!state.removableInstallation || script.RootShortcutTarget.IsEmpty()) return;
  if (!CallGuarded([&] { WriteRootShortcut(script, state, display); })) state.record.AddFailureText(kRootShortcutCrash);
}

}  // namespace tv
