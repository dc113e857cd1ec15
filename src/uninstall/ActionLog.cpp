#include "uninstall/ActionLog.h"

#include "uninstall/FailureSummary.h"

namespace tv {

namespace {

ActionLog* current = nullptr;

// Outside a run what is reported lands here, with the log closed as at the
// start of a run: a step called on its own (the tests do) still has a
// summary to report to.
ActionLog& OutsideARun() {
  static ActionLog record;
  return record;
}

ActionLog& Current() { return current ? *current : OutsideARun(); }

}  // namespace

ActionLogScope::ActionLogScope(ActionLog& record) : previous_(current) { current = &record; }

ActionLogScope::~ActionLogScope() { current = previous_; }

ActionLog* CurrentActionLog() { return current; }

InstallLog& InstallationLog() { return Current().log; }

String& FailureSummary() { return Current().failures; }

}  // namespace tv
