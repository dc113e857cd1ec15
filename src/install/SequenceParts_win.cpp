/*
 * Connects the installation sequence to the batch, path variable, log, deletion and uninstall
 * code, mostly by filling request structures from the script and the state and passing plain
 * function pointers as hooks. BeginInstallationPhase has to come before FinishInstallationLog,
 * since it sets the texts and questions that the end of the log uses. The path variable source and
 * the InstallationEnd are handed on by address, so both must stay alive until the process ends.
 */
#include "install/SequenceParts.h"

#include <windows.h>

#include "batch/BatchKinds.h"
#include "batch/CloseApplications.h"
#include "batch/PathVariables.h"
#include "batch/PathVariablesSystem.h"
#include "batch/RunBatch.h"
#include "batch/WindowMatch.h"
#include "engine/AutomaticMode.h"
#include "engine/CorruptionReport.h"
#include "engine/EngineExit.h"
#include "engine/EngineState.h"
#include "crash/InstallerCrashHandler.h"
#include "engine/MessageBoxes.h"
#include "install/FileInstall.h"
#include "install/FileInstallLists.h"
#include "install/FolderRights.h"
#include "install/InstallType.h"
#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"
#include "payload/LanguageTextNumbers.h"
#include "uninstall/ConditionalDeletion.h"
#include "uninstall/DeferredRebootMarker.h"
#include "uninstall/DeferredRenames.h"
#include "uninstall/ActionLog.h"
#include "uninstall/InstallLogFinish.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallFile.h"

namespace tv {

namespace {

bool AskYesNoHook(const String& textW, const String& captionW) { return AskYesNo(textW, captionW); }

void ShowInformationHook(const String& textW, const String& captionW) {
  ShowMessageBox(textW, MB_OK | MB_ICONINFORMATION, captionW);
}

// Any answer other than IDRETRY counts as cancel, so closing the box does not retry.
bool AskRetryCancelHook(const String& textW, const String& captionW) {
  return ShowMessageBox(textW, MB_RETRYCANCEL | MB_ICONWARNING, captionW) == IDRETRY;
}

void ShowWarningHook(const String& textW, const String& captionW) {
  ShowMessageBox(textW, MB_OK | MB_ICONWARNING, captionW);
}

[[noreturn]] void ExitRunHook(int exitCode) { EngineExit(exitCode); }

// The place is built anew for each batch, so it carries the installation folder as the state has
// it at that moment.
void RunScriptBatch(const Settings& script, BatchKind kind, InstallState& state, const std::string& addition = {}) {
  BatchPlace place;
  place.installFolder = String(state.installFolder.c_str());
  place.automaticMode = AutomaticMode();
  RunBatch(MakeBatchRequest(kind, script, addition), place, state.record);
}

// Read at every expansion, so the values follow the installation as its
// folders become known.
void FillPathVariableState(const void* context, PathVariableState& out) {
  // The context is the pointer that InstallSequencePathVariables registered. Its script and state
  // are dereferenced without a test, so both must be set before the first expansion.
  const PathVariableSource& source = *static_cast<const PathVariableSource*>(context);
  const InstallState& state = *source.state;
  const Settings& script = *source.script;
  out.installFolder = String(state.installFolder.c_str());
  // PrepareFolders settles this folder and the shared folder, so an expansion before it, such as
  // the one for the default installation folder, does not yet see their final values.
  out.uninstallFolder = String(state.uninstallDataFolder.c_str());
  out.sharedFolder = String(state.sharedFolder.c_str());
  out.startMenuNameW = state.startMenuFolder;
  out.productName = script.ProductName;
  out.productVersion = script.DisplayVersion;
  out.previousVersion = state.earlier.present ? state.earlier.version : String();
  out.shortcutMode = script.ShortcutMode;
  CompleteTextForms(out);
}

// The deletion hook carries its code as a plain int, which is turned back into the enumeration
// here. It does not return, so the deletions stop at the point of the report.
[[noreturn]] void CorruptPayload(int code) { ReportCorruption(static_cast<CorruptionCode>(code)); }

}  // namespace

void CloseListedApplications(EngineState& engine) {
  Settings& script = engine.settings;
  // An empty list skips the finishing call below as well as the closing itself.
  if (script.AutoCloseEntries.Count() == 0) return;
  ClosingMode mode;
  mode.automaticMode = AutomaticMode();
  mode.hooks.text = &EngineText;
  mode.hooks.askRetryCancel = &AskRetryCancelHook;
  mode.hooks.showWarning = &ShowWarningHook;
  mode.hooks.exitRun = &ExitRunHook;
  CloseApplications(script.AutoCloseEntries, kCloseAtInstallation, mode);
  // Not reached when the closing ends the run through ExitRunHook, because the engine exit does
  // not return.
  FinishInstallationClosing(script.AutoCloseEntries, engine.backgroundWindow);
}

void RunBatchesBeforeFiles(const EngineState& engine, InstallState& state) {
  const Settings& script = engine.settings;
  // This batch is requested on every run and is the only one of the three that gets an addition
  // from the command line.
  RunScriptBatch(script, BatchKind::kPreInstallation, state, engine.commandLine.batchAdditions[0]);
  const BatchChoice choice =
      BatchesBeforeFiles(state.installType, state.earlier.present,
                         (script.ProductOptions & ProductOption::kReinstallBatchOnlyForReinstall) != 0);
  // The two flags are tested separately, so if both are set the upgrade batch runs before the
  // reinstall batch.
  if (choice.upgrade) RunScriptBatch(script, BatchKind::kUpgrade, state);
  if (choice.reinstall) RunScriptBatch(script, BatchKind::kReinstall, state);
}

void InstallSequencePathVariables(const PathVariableSource& source) {
  InstallPathVariables(&FillPathVariableState, &source);
}

void BeginInstallationPhase(Settings& script, InstallState& state, InstallationEnd& end) {
  // Opened before anything else in this phase, because the restore point and the folder steps that
  // follow already write to the log.
  state.record.log.Open();
  // The engine exit is reached from places that hold no state of the run.
  ExitParts().closeInstallationLog = [] {
    if (ActionLog* record = CurrentActionLog()) record->log.Close();
  };
  end.hooks.text = &EngineText;
  end.hooks.askYesNo = &AskYesNoHook;
  end.hooks.showInformation = &ShowInformationHook;
  // Filled before the crash handler is given the address, so a crash right afterwards finds the
  // settings and the folders known so far. The uninstall data folder is settled only later, and
  // the sequence then calls this function again.
  NoteInstallationFolders(script, state, end.facts);
  NoteInstallationForCrashReport(&end.facts, &end.hooks);
}

void NoteInstallationFolders(Settings& script, const InstallState& state, FinishFacts& facts) {
  facts.settings = &script;
  facts.uninstallDataFolder = state.uninstallDataFolder.c_str();
  facts.installFolder = state.installFolder.c_str();
  facts.previousVersion = state.earlier.present ? state.earlier.version : String();
  facts.automaticMode = AutomaticMode();
}

void FinishInstallationLog(Settings& script, InstallState& state, InstallationEnd& end) {
  // Taken again from the state, so the log is written with the folders as they stand at the end of
  // the run.
  NoteInstallationFolders(script, state, end.facts);
  FinishInstallation(end.facts, end.hooks, state.record, state.earlier.present, true);
}

// SaveUninstallData calls this only while uninstall support is on, and PrepareFolders may have
// switched it off for a new folder. The messages and the script's records must be in the data
// before the write, since what is added later does not reach the file.
void WriteUninstallDataFile(const Settings& script, InstallState& state) {
  UninstallData& data = state.uninstall;
  SetUninstallMessages(data, &EngineText, script.WizardText);
  // The uninstaller closes, removes and deletes what the script lists for it.
  TakeScriptRecords(data, script);
  const String path = UninstallFilePath(String(state.uninstallDataFolder.c_str()));
  WriteUninstallFileOrReport(data, path, AnsiFromUtf16(EngineText(langtext::kUnableToWrite)), state.record);
}

// InstallFiles calls this after the archive check has passed and before the first record is read,
// so an archive that fails the check causes no deletions.
void RunInstallationDeletions(Settings& script, InstallState& state) {
  DeletionHooks hooks;
  hooks.corrupt = &CorruptPayload;
  hooks.expand = &ExpandedPathVariables;
  RunConditionalDeletions(kDeletionPhaseInstallation, String(state.installFolder.c_str()), script.ConditionalDeletions,
                          script.ScriptOptions, hooks, state.record);
}

// Called after the last record, when the set of installed files is complete.
void CleanPendingRenamesOfThisRun(InstallState& state) { CleanPendingRenames(state.lists.installedSet, &state.record); }

// No option is tested here. PrepareFolders calls this for the installation folder on every run,
// and the options passed along let GrantFolderRights decide.
void GrantRightsOnFolder(const Settings& script, const std::string& folder, ActionLog& actionLog) {
  GrantFolderRights(String(folder.c_str()), script.ScriptOptions, actionLog);
}

void WriteRebootMarker(const Settings& script, const InstallState& state) {
  if (script.HasScriptOption(ScriptOption::kRebootMarkerFile)) {
    CreateRebootMarker(String(state.installFolder.c_str()));
  }
}

}  // namespace tv
