/*
 * Formats printf-style entries into a run's log or failure summary, and keeps one file-wide
 * pointer to the current record, which nested scopes save and restore like a stack.
 */
#include "uninstall/ActionLog.h"

#include <cstdarg>

namespace tv {

namespace {

ActionLog* current = nullptr;

}  // namespace

void ActionLog::LogFormat(const char* format, ...) {
  va_list args;
  va_start(args, format);
  log.AppendFormatV(format, args);
  va_end(args);
}

void ActionLog::AddFailure(const char* format, ...) {
  va_list args;
  va_start(args, format);
  failures.AppendFormatV(format, args);
  va_end(args);
}

ActionLogScope::ActionLogScope(ActionLog& record) : previous_(current) { current = &record; }

// Scopes must end in the reverse order of their start, or an outdated record becomes current.
ActionLogScope::~ActionLogScope() { current = previous_; }

ActionLog* CurrentActionLog() { return current; }

}  // namespace tv
