#include "crash/InstallerCrashHandler.h"

#include <windows.h>

#include "crash/CrashFacts.h"
#include "crash/CrashFilter.h"
#include "crash/CrashMail.h"
#include "crash/CrashSettings.h"
#include "crash/ExceptionDialog.h"
#include "engine/EngineState.h"
#include "engine/RunLog.h"
#include "lib/system/CrashGuard.h"
#include "lib/text/CodePage.h"
#include "net/FormPost.h"
#include "uninstall/ActionLog.h"
#include "uninstall/InstallLogFinish.h"

namespace tv {

namespace {

struct CrashedInstallation {
  const FinishFacts* facts = nullptr;
  const FinishHooks* hooks = nullptr;
};

CrashedInstallation& NotedInstallation() {
  static CrashedInstallation installation;
  return installation;
}

String ProgramFileName() {
  WChar path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path), MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return String();
  String out;
  FromUtf16(out, path, static_cast<int32_t>(n), kCodePageWindows1252);
  return out;
}

// The engine's windows own the dialog when they belong to this thread; a
// report made on another thread (after a stack overflow) must not wait on
// windows of a thread that is not running its messages.
HWND DialogOwner() {
  HWND owner = MessageBoxOwner();
  if (!owner || !IsWindow(owner)) return nullptr;
  return GetWindowThreadProcessId(owner, nullptr) == GetCurrentThreadId() ? owner : nullptr;
}

void LogTheCrash(const String& report) {
  // Writing the log touches the installation's state, which the fault may
  // have damaged: a second fault here costs the log, not the dialog.
  CallGuarded([&] {
    // The handler is called with the fault alone: the run's record is found
    // through its scope. Outside a run there is no log, and no folder to
    // write one to.
    ActionLog outsideARun;
    ActionLog* current = CurrentActionLog();
    ActionLog& record = current ? *current : outsideARun;
    record.failures.Append(kInstallerCrashedEntry);
    record.failures.Append(report);
    const CrashedInstallation& noted = NotedInstallation();
    const FinishFacts none;
    const FinishHooks noHooks;
    FinishInstallation(noted.facts ? *noted.facts : none, noted.hooks ? *noted.hooks : noHooks, record, false, false);
  });
}

}  // namespace

bool InstallerCrashHandler(const ExceptionInfo& info) {
  const String report = BuildCrashReport(info, GatherCrashFacts(info));
  LogTheCrash(report);
  // Nobody is there to answer the dialog in quiet mode: the report goes to
  // the run log and the run ends as failed, without the rest of the exit,
  // which the fault may have damaged.
  if (QuietMode()) {
    RunLogCp1252("The installer crashed:\n", report);
    NoteRunEnding(RunEnding::kFailed);
    ExitProcess(static_cast<UINT>(FinishRunLog(1)));
  }

  const CrashReportSettings& settings = CrashSettings();
  ExceptionDialogInput input;
  input.report = report;
  input.recipientName = settings.recipientName;
  input.canInform = !settings.senderAddress.IsEmpty();
  CrashUserInput typed;
  if (ShowExceptionDialog(DialogOwner(), input, typed) != ExceptionChoice::kInformUs) return false;

  if (!settings.reportUrl.IsEmpty()) {
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // The outcome is not shown: the process ends either way.
    PostForm(settings.reportUrl, CrashMailFields(settings, report, ProgramFileName(), typed));
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  }
  return true;
}

void NoteInstallationForCrashReport(const FinishFacts* facts, const FinishHooks* hooks) {
  NotedInstallation() = CrashedInstallation{facts, hooks};
}

void InstallInstallerCrashHandler() { InstallCrashFilter(&InstallerCrashHandler); }

}  // namespace tv
