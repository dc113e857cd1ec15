/*
 * Walks the deletion records of one phase, turns each specification into an absolute pattern,
 * lists the matching files and deletes those that pass the record's date or size test, at once or
 * at the next restart. The result for each file goes back to the loop over the records. Installing
 * uses it to lay out the log, uninstalling to decide whether the record leaves the list.
 */
#include "uninstall/ConditionalDeletion.h"

#include <windows.h>

#include "lib/file/CopyMoveDelete.h"
#include "lib/file/FileListing.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/PathText.h"
#include "lib/file/SystemMessage.h"
#include "lib/file/WholeFile.h"
#include "payload/Settings.h"
#include "uninstall/ActionLog.h"
#include "uninstall/RestartOps.h"

namespace tv {
namespace {

constexpr uint32_t kClearableAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// An absolute specification comes back untouched. A relative one is resolved against the
// installation folder, with a plain join as the fallback when that resolution fails.
String ResolvedSpecification(const String& specification, const String& installFolder) {
  std::string spec(specification.c_str());
  if (path::IsAbsolute(std::string_view(spec))) return specification;
  std::string absolute;
  if (path::MakeAbsolute(std::string_view(spec), std::string_view(installFolder.c_str()), absolute))
    return String(absolute.c_str());
  return PathJoin(installFolder, specification);
}

// What happened to one matched file.
struct MatchOutcome {
  bool attempted = false;
  bool completed = false;  // deleted now, or registered for the restart
};

MatchOutcome DeleteMatch(const FileDeletion& record, const String& path, bool installing, uint64_t& scriptOptions,
                         ActionLog& actionLog) {
  MatchOutcome outcome;
  outcome.attempted = true;
  // Windows refuses to delete a read-only file, so the attributes are cleared before the first
  // attempt.
  SetFileAttributesMasked(path.c_str(), 0, kClearableAttributes);
  const bool onlyAtRestart = (record.Flags & DeletionFlag::kOnlyAtRestart) != 0;
  String errorText;
  if (!onlyAtRestart) {
    if (DeleteFileWithOptions(path.c_str(), 0)) {
      if (installing) actionLog.LogFormat("Deleted file: %s\r\n", path.c_str());
      outcome.completed = true;
      return outcome;
    }
    // Fetched directly after the failed deletion, before another system call can replace the last
    // error.
    errorText = FileSystemErrorText(GetLastError());
  }
  if (onlyAtRestart || (record.Flags & DeletionFlag::kAtRestartOnFailure)) {
    if (installing) {
      // The line ends in "rebooting." for a record meant for the restart, and in "rebooting: "
      // plus the error text when the direct deletion failed.
      actionLog.LogFormat("File \"%s\" will be deleted after rebooting%s%s\r\n", path.c_str(),
                          onlyAtRestart ? "" : ": ", onlyAtRestart ? "." : errorText.c_str());
    }
    if (DeleteAtRestart(path)) {
      scriptOptions |=
          ScriptOptionMask(installing ? ScriptOption::kRebootNeeded : ScriptOption::kRestartAfterUninstall);
      outcome.completed = true;
    } else if (installing) {
      actionLog.AddFailure("Failed to register \"%s\" for deletion: %s\r\n", path.c_str(),
                           FileSystemErrorText(GetLastError()).c_str());
    }
    return outcome;
  }
  if (installing) actionLog.LogFormat("Failed to delete file \"%s\": %s\r\n", path.c_str(), errorText.c_str());
  return outcome;
}

}  // namespace

void RunConditionalDeletions(int phase, const String& installFolder, Vector<FileDeletion>& deletions,
                             uint64_t& scriptOptions, const DeletionHooks& hooks, ActionLog& actionLog) {
  const bool installing = phase == kDeletionPhaseInstallation;
  const int8_t phaseFlag = DeletionPhaseFlag(phase);
  bool anyAttempted = false;
  // The index advances only at the bottom of the loop, because a removal moves the next record
  // into the freed place: after Remove(0) the former record 1 is examined as record 0.
  for (int32_t i = 0; i < deletions.Count();) {
    const FileDeletion record = deletions[i];
    bool completed = false;
    if (record.Flags & phaseFlag) {
      String specification = hooks.expand ? hooks.expand(record.FileSpec) : record.FileSpec;
      String pattern = ResolvedSpecification(specification, installFolder);
      Vector<FileInfo> infos;
      Array paths;
      ListFiles(pattern.c_str(), listopt::kLocalTimes, &infos, &paths);
      // Bounded by the shorter list, since the path and its file details are read at the same
      // index.
      for (int32_t m = 0; m < paths.Count() && m < infos.Count(); ++m) {
        const FileInfo& info = infos[m];
        DeletionTest test = TestDeletionCondition(record.Kind, record.Argument, info.lastWrite, info.Size());
        if (test == DeletionTest::kBadArgument) {
          // When the hook is null or returns, the remaining matches of this record are skipped and
          // the loop goes on to the next record.
          if (hooks.corrupt) hooks.corrupt(kBadDeletionDateCode);
          break;
        }
        if (test == DeletionTest::kKeep) continue;
        MatchOutcome outcome = DeleteMatch(record, paths[m], installing, scriptOptions, actionLog);
        anyAttempted |= outcome.attempted;
        completed |= outcome.completed;
      }
    }
    // The uninstaller rewrites Uninstall.DAT from what is left.
    if (!installing && completed) {
      deletions.Remove(i);
      continue;
    }
    ++i;
  }
  // An empty line closes the group in the log, but only when at least one file was tried.
  if (installing && anyAttempted) actionLog.LogText("\r\n");
}

}  // namespace tv
