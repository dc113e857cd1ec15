// What one run's actions report: the installation log and the failure
// summary. The run (the installation sequence, or the uninstaller) owns its
// record and hands it to every step that logs or fails.
//
// The failure summary is the 8-bit text that collects every failure the user
// must know about. The summary page and Install.LOG show it at the end, and
// its length alone decides whether the run counts as failed. Each entry is
// appended whole and, as a rule, ends with an empty line ("\r\n\r\n").
#pragma once

#include "lib/text/Printf.h"
#include "lib/text/String.h"
#include "uninstall/InstallLog.h"
#include "uninstall/InstallLogPieces.h"

namespace tv {

struct ActionLog {
  InstallLog log;
  // Empty at start.
  String failures;

  // printf-style text appended to the log.
  void LogFormat(const char* format, ...) TV_PRINTF(2, 3);
  // Texts appended to the log in order. A step that announces an action
  // writes the announcement first and its result ("OK\r\n" or the failure's
  // text) after the action.
  template <class... Texts>
  void LogText(const Texts&... texts) {
    log.AppendPieces({TextPiece(texts)...});
  }

  // A printf-style entry of the failure summary.
  void AddFailure(const char* format, ...) TV_PRINTF(2, 3);
  // An entry made of several texts, in order. A separate name from
  // AddFailure, so that a format with arguments can never be taken for a list
  // of texts and appended unformatted.
  template <class... Texts>
  void AddFailureText(const Texts&... texts) {
    AppendPieces(failures, {TextPiece(texts)...});
  }

  // The run failed: the summary holds at least one entry.
  bool Failed() const { return !failures.IsEmpty(); }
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

// The record of the run under way, or null outside a run. Only for the two
// places reached from callbacks that carry no data of ours: the engine exit,
// which closes the log, and the crash handler, which writes the crash into
// the log. Every step is handed the record instead.
ActionLog* CurrentActionLog();

}  // namespace tv
