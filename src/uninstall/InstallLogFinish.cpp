/*
 * Decides how a run ends and builds the texts for it, all from values passed in. PlanFinish turns
 * the run's conditions into what to ask, show and write. InstallLogBlock puts the header before
 * the log and ends with either the failure summary or the completion text. The other helpers
 * supply the log's path and date and the UTF-16 texts for showing it.
 */
#include "uninstall/InstallLogFinish.h"

#include "lib/file/PathEncoding.h"
#include "payload/PayloadFormat.h"
#include "uninstall/InstallLogPieces.h"

namespace tv {

String InstallLogPath(const String& uninstallDataFolder) { return PathJoin(uninstallDataFolder, kInstallLogFileName); }

FinishPlan PlanFinish(const FinishConditions& c) {
  FinishPlan plan;
  plan.scriptOptions = c.scriptOptions;
  const bool logging = (c.scriptOptions & ScriptOptionMask(ScriptOption::kLogging)) != 0;
  // A failed run writes its log even with logging off. This is settled before the early returns,
  // so it also holds for automatic runs, which get no question and no notice.
  plan.writeLog = logging || c.failed;
  if (!c.interactive || c.automaticMode) return plan;
  if (c.failed) {
    plan.askToShowLog = true;
    return plan;
  }
  // The summary dialog offers its check box only for a run that keeps a log.
  if (!logging) plan.scriptOptions &= ~ScriptOptionMask(ScriptOption::kReadmeCheckBox);
  if (plan.scriptOptions & ScriptOptionMask(ScriptOption::kNoCompletionNotice)) return plan;
  // Tests the plan's copy of the options, where the check box bit may just have been cleared: with
  // logging off and nothing to open or start, the message box is chosen.
  const bool summaryHasWork = c.summaryOffersActions ||
                              (plan.scriptOptions & ScriptOptionMask(ScriptOption::kReadmeCheckBox)) != 0;
  const bool rebootNeeded = (plan.scriptOptions & ScriptOptionMask(ScriptOption::kRebootNeeded)) != 0;
  // A pending restart rules out the summary dialog even when it has something to offer.
  plan.notice = summaryHasWork && !rebootNeeded ? CompletionNotice::kSummaryDialog : CompletionNotice::kMessageBox;
  return plan;
}

String InstallLogDate(const DateTime& localTime) { return localTime.Format(kInstallLogDatePattern); }

String InstallLogHeader(const LogHeaderFacts& facts) {
  String header;
  AppendPieces(header,
               {"Installation log for: ", facts.productName, "\r\n", "Install date: ", facts.installDate, "\r\n"});
  // Without uninstall support the line is left out, and the reinstall fact has no effect on the
  // header.
  if (facts.uninstallSupport) {
    AppendPieces(header, {"Install type: ", facts.reinstall ? "Reinstall" : "New", "\r\n"});
  }
  AppendPieces(header,
               {"Install location: ", facts.installFolder, "\r\n", "Installer version: ", kEngineVersion, "\r\n"});
  if (!facts.productVersion.IsEmpty()) AppendPieces(header, {"Product version: ", facts.productVersion, "\r\n"});
  if (!facts.previousVersion.IsEmpty()) {
    AppendPieces(header, {"Overwriting version: ", facts.previousVersion, "\r\n"});
  }
  AppendPieces(header, {"Operating system: ", facts.osName, "\r\n\r\n"});
  return header;
}

String InstallLogBlock(const LogHeaderFacts& facts, bool fileHasContent, const String& log,
                       const String& failureSummary, const String& completionText) {
  String block;
  if (fileHasContent) block.Append(kInstallLogSeparator);
  block.Append(InstallLogHeader(facts));
  AppendPieces(block, {log, "\r\n"});
  if (!failureSummary.IsEmpty()) {
    AppendPieces(block, {kFailureSummaryHeading, failureSummary});
  } else {
    AppendPieces(block, {completionText, "\r\n"});
  }
  return block;
}

String FillPathIntoText(const String& textW, const String& pathW) {
  String filled = textW;
  const int32_t at = filled.FindW(TV_W("%s"));
  // The 2 is the length of "%s". In "Log at %s?" it is found at 7, and the path "C:\a.log" gives
  // "Log at C:\a.log?". A text without "%s" comes back unchanged, and a "%s" inside the path is
  // not replaced in turn.
  if (at >= 0) filled.ReplaceRangeW(at, 2, pathW.w_str(), pathW.Chars());
  return filled;
}

String NotepadCommandLine(const String& notepadPathW, const String& logPathW) {
  String line;
  // Without quotes a space would split the program's path into separate arguments: C:\My
  // Win\notepad.exe must be quoted, C:\Windows\notepad.exe need not be.
  const bool quote = notepadPathW.ContainsW(WChar(' '));
  if (quote) line.AppendW(WChar('"'));
  line.AppendW(notepadPathW.w_str(), notepadPathW.Chars());
  if (quote) line.AppendW(WChar('"'));
  line.AppendW(TV_W(" \""));
  line.AppendW(logPathW.w_str(), logPathW.Chars());
  line.AppendW(WChar('"'));
  return line;
}

}  // namespace tv
