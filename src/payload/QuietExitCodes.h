// How a run in quiet mode (/q) ended, and the exit code each ending gives:
// the Windows Installer codes that deployment tools and package managers read.
// The engine picks the code from this table, and the builder writes the same
// table into the package manifests it makes, so the two cannot disagree.
#pragma once

#include <iterator>
#include <string_view>

namespace tv {

enum class RunEnding {
  kCompleted,            // installed or uninstalled, nothing left for a restart
  kRestartNeeded,        // done, but files or the uninstaller are replaced at the restart
  kCancelled,            // a question answered with the ending answer, a close-applications refusal
  kAnotherInstallation,  // the installation mutex is held
  kUnsupportedSystem,    // Windows too old or excluded, or the product's bitness does not fit
  kNewerInstalled,       // below the downgrade limit of the installed version
  kCorruptPayload,       // any corruption report, or the engine's own file cannot be read
  kUsageError,           // the command line was refused
  kFailed,               // any other end: a fatal message, failed writes that end the run
};

struct RunEndingCode {
  RunEnding ending;
  int exitCode;
  // What a package manager makes of the code: the manifest's return response
  // ("rebootRequiredToFinish" and the like); empty for plain success.
  std::string_view returnResponse;
  // Counts as success to a package manager.
  bool success;
  // The log's word for the ending.
  std::string_view description;
};

inline constexpr RunEndingCode kRunEndingCodes[] = {
    {RunEnding::kCompleted, 0, "", true, "completed"},
    {RunEnding::kRestartNeeded, 3010, "rebootRequiredToFinish", true, "completed, a restart is needed to finish"},
    {RunEnding::kCancelled, 1602, "cancelledByUser", false, "cancelled"},
    {RunEnding::kAnotherInstallation, 1618, "installInProgress", false, "another installation is running"},
    {RunEnding::kUnsupportedSystem, 1633, "systemNotSupported", false, "this Windows is not supported"},
    {RunEnding::kNewerInstalled, 1638, "downgrade", false, "a newer version is installed"},
    {RunEnding::kCorruptPayload, 1620, "contactSupport", false, "the installer is damaged or unreadable"},
    {RunEnding::kUsageError, 1639, "invalidParameter", false, "the command line was refused"},
    {RunEnding::kFailed, 1603, "contactSupport", false, "failed"},
};

inline constexpr const RunEndingCode& RunEndingEntry(RunEnding ending) {
  for (const RunEndingCode& entry : kRunEndingCodes) {
    if (entry.ending == ending) return entry;
  }
  return kRunEndingCodes[std::size(kRunEndingCodes) - 1];
}

inline constexpr int QuietExitCode(RunEnding ending) { return RunEndingEntry(ending).exitCode; }

}  // namespace tv
