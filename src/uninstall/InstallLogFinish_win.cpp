/*
 * Finishes an installation towards the user and in the install log. FinishInstallation gathers the
 * run's conditions, has PlanFinish turn them into a plan, and carries that plan out through the
 * caller's hooks. The view question comes first, then the completion notice, then the log block is
 * appended, and the viewer opens last because it needs the written file. The block is built from
 * the ActionLog's text and failures, so that log is closed only at the very end.
 */
#include <windows.h>

#include "lib/date/DateTime.h"
#include "lib/file/DiskFile.h"
#include "lib/file/FileError.h"
#include "lib/file/PathEncoding.h"
#include "lib/system/Process.h"
#include "lib/system/RunProgram.h"
#include "lib/system/ShellOpen.h"
#include "lib/system/VersionFacts.h"
#include "payload/LanguageTextNumbers.h"
#include "uninstall/ActionLog.h"
#include "uninstall/InstallLogFinish.h"

namespace tv {

namespace {

String HookText(const FinishHooks& hooks, int number) { return hooks.text ? hooks.text(number) : String(); }

// Language texts are UTF-16; the log is 8-bit text in code page 1252.
String EightBitText(const String& textW) { return FromUtf16(textW, kCodePageWindows1252); }

bool SummaryOffersActions(const Settings& settings) {
  return !settings.LaunchProgram1.IsEmpty() || !settings.LaunchProgram2.IsEmpty() || !settings.LaunchProgram3.IsEmpty();
}

// Appends the block; false when the file could not be opened or written.
bool AppendInstallLog(const String& logPath, const LogHeaderFacts& header, const ActionLog& record,
                      const String& completionText) {
  DiskFile file;
  if (file.Open(logPath, open::kOpenOrCreate | open::kWriteOnly | open::kSeekToEnd) != kFileOk) return false;
  // The size is read before the write: it tells InstallLogBlock whether the log already holds
  // earlier text.
  const String block = InstallLogBlock(header, file.Size() > 0, record.log.Text(), record.failures, completionText);
  const bool written = file.Write(block);
  // Close comes first in the condition so that the file is closed after a failed write too; a
  // failing close also counts as a failure.
  return file.Close() && written;
}

// The folder of the installer's own file (UTF-16), without the name.
String OwnFolder() {
  WChar path[MAX_PATH + 1] = {};
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // GetModuleFileNameW returns 0 on failure and the buffer size when the path was cut off; both
  // give an empty folder.
  if (n == 0 || n >= MAX_PATH) return String();
  String folder = String::Wide(path, static_cast<int32_t>(n));
  folder.TruncateAtW(WChar('\\'), true, false);
  return folder;
}

}  // namespace

void FinishInstallation(const FinishFacts& facts, const FinishHooks& hooks, ActionLog& record, bool reinstall,
                        bool interactive) {
  Settings none;
  // Without settings from the caller, an empty local object stands in, so the code below needs no
  // null checks and its changes are dropped.
  Settings& settings = facts.settings ? *facts.settings : none;
  const String logPath = InstallLogPath(facts.uninstallDataFolder);

  FinishConditions conditions;
  conditions.failed = !record.failures.IsEmpty();
  conditions.interactive = interactive;
  conditions.automaticMode = facts.automaticMode;
  conditions.scriptOptions = settings.ScriptOptions;
  conditions.summaryOffersActions = SummaryOffersActions(settings);
  const FinishPlan plan = PlanFinish(conditions);
  // Stored before the hooks run, so anything that reads the settings from here on sees the planned
  // options.
  settings.ScriptOptions = plan.scriptOptions;

  bool showLog = false;
  if (plan.askToShowLog && hooks.askYesNo) {
    showLog = hooks.askYesNo(FillPathIntoText(HookText(hooks, langtext::kViewLogQuestion), WidePath(logPath)),
                             HookText(hooks, langtext::kViewLogTitle));
  }
  // A planned summary dialog without its hook falls through to the plain information message,
  // since its notice is not kNone either.
  if (plan.notice == CompletionNotice::kSummaryDialog && hooks.showSummaryDialog) {
    hooks.showSummaryDialog(hooks.summaryContext);
  } else if (plan.notice != CompletionNotice::kNone && hooks.showInformation) {
    hooks.showInformation(HookText(hooks, langtext::kCompleted), HookText(hooks, langtext::kCompletedCaption));
  }

  // Before the folders are known there is nowhere the log belongs.
  bool written = false;
  if (plan.writeLog && !facts.uninstallDataFolder.IsEmpty()) {
    LogHeaderFacts header;
    header.productName = settings.ProductName;
    header.installDate = InstallLogDate(DateTime::NowLocal());
    header.uninstallSupport = settings.HasScriptOption(ScriptOption::kUninstallSupport);
    header.reinstall = reinstall;
    header.installFolder = facts.installFolder;
    header.productVersion = settings.DisplayVersion;
    header.previousVersion = facts.previousVersion;
    header.osName = OsName(CurrentVersionFacts());
    written = AppendInstallLog(logPath, header, record, EightBitText(HookText(hooks, langtext::kCompletedCaption)));
  }
  // The answer given earlier counts only if the block reached the file.
  if (showLog && written) ViewInstallLog(logPath);
  record.log.Close();
}

void ViewInstallLog(const String& logPath) {
  const String logPathW = WidePath(logPath);
  if (ShellOpenW(logPathW, String(), OwnFolder(), String(), SW_SHOWNORMAL)) return;
  // Reached only when the shell could not open the log, for instance because no program is
  // associated with its type.
  RunProgramW(NotepadCommandLine(SystemProgramPath(TV_W("notepad.exe")), logPathW), 0);
}

}  // namespace tv
