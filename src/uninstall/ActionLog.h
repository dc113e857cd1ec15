// What one run's actions report: the installation log and the failure
// summary. The run (the installation sequence, or the uninstaller) owns its
// record and registers it for the length of the run.
#pragma once

#include "lib/text/String.h"
#include "uninstall/InstallLog.h"

namespace tv {

struct ActionLog {
  InstallLog log;
  // Empty at start; see FailureSummary.h for its entries.
  String failures;
};

// Registers a run's record as the current one until the scope ends, and
// restores the one before (none, outside the tests).
class ActionLogScope {
 public:
  explicit ActionLogScope(ActionLog& record);
  ~ActionLogScope();
  ActionLogScope(const ActionLogScope&) = delete;
  ActionLogScope& operator=(const ActionLogScope&) = delete;

 private:
  ActionLog* previous_;
};

// The record of the run under way, or null outside a run. The engine exit
// and the crash handler are reached from callbacks that carry no data of
// ours: they find the run's record here, and so do InstallationLog() and
// FailureSummary() for the steps that are not handed it.
ActionLog* CurrentActionLog();

}  // namespace tv
