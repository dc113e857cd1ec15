// The uninstaller's copy: the whole running program, or the engine image
// without its payload section with the script's uninstaller icon.
#include <windows.h>

#include "engine/CorruptionReport.h"
#include "engine/EngineState.h"
#include "install/FileInstall.h"
#include "install/FileInstallLists.h"
#include "install/Registration.h"
#include "install/UninstallerCopyIcon.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/SystemMessage.h"
#include "lib/file/TempNames.h"
#include "lib/file/WholeFile.h"
#include "lib/system/Process.h"
#include "payload/PayloadFormat.h"
#include "uninstall/ActionLog.h"
#include "uninstall/RestartOps.h"
#include "uninstall/UninstallData.h"

namespace tv {

namespace {

// CopyFileW does not overwrite a read-only or hidden file, so these bits are taken off the
// temporary file before the program is copied onto it.
inline constexpr uint32_t kClearedAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// The install context reports corruption through a callback that takes a plain int; this turns the
// number back into the enum.
void ReportEngineCorruption(int code) { ReportCorruption(static_cast<CorruptionCode>(code)); }

// The copy failed (the uninstaller of an earlier installation is running, or
// locked): a copy beside it replaces it at the next restart.
void CopyAtRestart(Settings& script, const String& programW, const String& targetW, const String& target,
                   ActionLog& actionLog) {
  const String folderW = WidePath(PathDirectoryPart(target));
  // The temporary file is made in the target's own folder because a move delayed until restart
  // cannot cross volumes.
  const String temporaryW = MakeTempFileW(folderW.w_str(), nullptr, false);
  if (temporaryW.IsEmpty()) {
    actionLog.AddFailure(
        "Failed to register '%s' for replacement because no temporary file could be created.\r\n%s\r\n\r\n",
        target.c_str(), FileSystemErrorText(GetLastError()).c_str());
    return;
  }
  const String temporary = EightBitPathOf(temporaryW);
  SetFileAttributesMaskedW(temporaryW.w_str(), 0, kClearedAttributes);
  // No access for everyone on this file: it becomes the uninstaller, which the
  // Uninstall key starts with the rights of whoever removes the product, so a
  // user who could rewrite it before the restart could run code as them. The
  // folder's own access list stays in force.
  if (!CopyFileW(reinterpret_cast<LPCWSTR>(programW.w_str()), reinterpret_cast<LPCWSTR>(temporaryW.w_str()), FALSE)) {
    // The error code is saved before DeleteFileW, which may overwrite the thread's last error that
    // the log text is built from.
    const DWORD error = GetLastError();
    DeleteFileW(reinterpret_cast<LPCWSTR>(temporaryW.w_str()));
    actionLog.AddFailure(
        "Failed to register '%s' for replacement because no temporary file could be created.\r\n%s\r\n\r\n",
        target.c_str(), FileSystemErrorText(error).c_str());
    return;
  }
  if (!MoveAtRestartW(temporaryW.w_str(), targetW.w_str())) {
    const DWORD error = GetLastError();
    // Without a registered move nothing would put this copy in place, so it is not left behind in
    // the folder.
    DeleteFileW(reinterpret_cast<LPCWSTR>(temporaryW.w_str()));
    actionLog.AddFailure("Failed to register '%s' for replacement with temporary file '%s'\r\n%s\r\n\r\n",
                         target.c_str(), temporary.c_str(), FileSystemErrorText(error).c_str());
    return;
  }
  // Set only after the move is registered, so the failure returns above leave the option as it
  // was.
  script.SetScriptOption(ScriptOption::kRebootNeeded, true);
  String text;
  text.AppendFormat(
      "\"%s\" was successfully registered for replacement.\r\nTemporary file is \"%s\"\r\n"
      "Reboot will be required.\r\n\r\n",
      target.c_str(), temporary.c_str());
  actionLog.LogText(text);
}

// Tries a direct copy first, overwriting an uninstaller that is already there. If that fails, or
// the program's own path is empty, CopyAtRestart takes over and does the logging for both
// outcomes.
void CopyRunningProgram(Settings& script, const String& target, ActionLog& actionLog) {
  const String programW = OwnProgramPath();
  const String targetW = WidePath(target);
  if (!programW.IsEmpty() &&
      CopyFileW(reinterpret_cast<LPCWSTR>(programW.w_str()), reinterpret_cast<LPCWSTR>(targetW.w_str()), FALSE)) {
    return;
  }
  CopyAtRestart(script, programW, targetW, target, actionLog);
}

// Copies the script's fields without checking them; WriteEngineImage asks the stamp itself whether
// it holds a date.
FileStamp UninstallerStamp(const ScriptDate& date) {
  FileStamp stamp;
  stamp.year = date.Year;
  stamp.month = date.Month;
  stamp.day = date.Day;
  stamp.hour = date.Hour;
  stamp.minute = date.Minute;
  stamp.second = date.Second;
  return stamp;
}

// Sends the engine image held in memory through the writer used for installed files, with the
// lists, uninstall data and log of the running installation. The result tells WriteUninstaller
// whether it may go on to the icon.
bool WriteEngineImage(EngineState& engine, InstallState& state, const String& target) {
  FileInstallContext context;
  context.scriptOptions = &engine.settings.ScriptOptions;
  context.lists = &state.lists;
  context.uninstall = &state.uninstall;
  context.text = EngineTextCp1252;
  context.corrupt = ReportEngineCorruption;
  context.actionLog = &state.record;
  const FileStamp stamp = UninstallerStamp(engine.settings.UninstallerDate);
  FileWrite write;
  write.target = target;
  write.data = engine.engineImage.data();
  write.size = static_cast<int32_t>(engine.engineImage.size());
  // Null when the script's date is not set. The pointer refers to a local, so it is good only
  // until this function returns.
  write.date = stamp.HasDate() ? &stamp : nullptr;
  write.attributes = 0;
  write.existed = true;
  bool replacedAtRestart = false;
  return WriteInstalledFile(write, context, replacedAtRestart);
}

}  // namespace

// Depends on the uninstall data folder in the state, so that folder must be settled before this
// path is asked for.
String UninstallerPath(const Settings& script, const InstallState& state) {
  return PathJoin(String(state.uninstallDataFolder.c_str()), script.UninstallerFileName);
}

// Does nothing unless the script supports uninstalling. With kKeepAfterSection set and an engine
// image loaded, that image is written and can take the script's icon; otherwise the whole running
// program is copied and keeps the icon it has.
void WriteUninstaller(EngineState& engine, InstallState& state) {
  Settings& script = engine.settings;
  if (!script.HasScriptOption(ScriptOption::kUninstallSupport)) return;
  const String target = UninstallerPath(script, state);
  // The option alone is not enough: with an empty engine image there is nothing to write, so the
  // running program is copied instead.
  if ((script.ProductOptions & ProductOption::kKeepAfterSection) == 0 || engine.engineImage.empty()) {
    CopyRunningProgram(script, target, state.record);
    return;
  }
  if (!WriteEngineImage(engine, state, target)) return;
  // The icon is changed in the file on disk, so this must come after the image was written
  // successfully.
  if (!script.UninstallerIcon.IsEmpty()) ReplaceUninstallerIcon(target, script.UninstallerIcon, state.record);
}

}  // namespace tv
