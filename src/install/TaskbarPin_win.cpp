/*
 * Pins a program by writing a temporary shell link, running the shell's pin verb on it and
 * deleting the link again. PinToTaskbar checks first whether to try at all and runs Pin under a
 * crash guard, so a crash ends as a failure text in the record. A pin that succeeded is also noted
 * for the uninstaller.
 */
#include "install/TaskbarPin.h"

#include <windows.h>

#include "batch/PathVariablesSystem.h"
#include "engine/EngineState.h"
#include "install/ShellLink.h"
#include "install/ShortcutsPlan.h"
#include "install/ShortcutsSteps.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/TempNames.h"
#include "lib/system/CrashGuard.h"
#include "lib/system/ErrorText.h"
#include "lib/system/ShellOpen.h"
#include "lib/system/VersionFacts.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"

namespace tv {

namespace {

void Pin(const Settings& script, InstallState& state, const ShortcutDisplay& display) {
  String textW = script.TaskbarPinTarget;
  ExpandPathVariablesW(textW);
  LinkContents link;
  // A text that does not split into a quoted program and its arguments is taken whole as the
  // target.
  if (!SplitQuotedProgramW(textW, link.targetW, link.argumentsW)) link.targetW = textW;

  String nameW = WithProductPlaceholders(script, script.TaskbarPinText);
  ExpandPathVariablesW(nameW);
  // The name becomes the link's file name, so an empty one falls back to the product name.
  if (nameW.Chars() == 0) nameW = ScriptTextToWide(script.ProductName);

  ShowShortcutStatus(display, String::Wide(kPinStatusText));
  String temporaryW = TempDirectoryW();
  temporaryW.AppendW(WChar('\\'));
  temporaryW.Append(nameW);
  temporaryW = LinkFilePathW(temporaryW);
  if (!CreateShellLinkW(temporaryW, link)) {
    ReportShortcutFailure(temporaryW, state.record);
    return;
  }
  const bool pinned = ShellOpenW(temporaryW, String(), String(), String::Wide(kPinVerb), SW_SHOWNORMAL);
  // Read before the logging and the delete below, which could overwrite the thread's last error.
  const DWORD error = GetLastError();
  state.record.LogFormat(kPinLine, EightBitPathOf(link.targetW).c_str(), pinned ? "OK" : "FAIL");
  if (!pinned) state.record.LogText(SystemErrorText(error), "\r\n");
  // The temporary link goes whether or not the pin worked.
  DeleteFileW(reinterpret_cast<const wchar_t*>(temporaryW.w_str()));
  // Only a pin this run made is the uninstaller's to undo: a pinned copy of
  // the same name that the user made stays.
  if (pinned)
    RecordUninstallItem(state.uninstall, EightBitPathOf(PinnedCopyPathW(UserAppDataFolderW(), nameW)),
                        UninstallItemKind::kFile);
}

}  // namespace

void PinToTaskbar(const Settings& script, InstallState& state, const ShortcutDisplay& display) {
  if (!PinIsAttempted(CurrentVersionFacts(), state.removableInstallation, script.TaskbarPinTarget)) return;
  if (!CallGuarded([&] { Pin(script, state, display); })) state.record.AddFailureText(kPinCrash);
}

}  // namespace tv
