// The failure summary: the 8-bit text that collects every failure the user
// must know about. The summary page and Install.LOG show it at the end, and
// its length alone decides whether the run counts as failed.
//
// Each entry is appended whole and, as a rule, ends with an empty line
// ("\r\n\r\n").
#pragma once

#include "lib/text/Printf.h"
#include "lib/text/String.h"
#include "uninstall/InstallLogPieces.h"

namespace tv {

// The failure summary of the run under way (see ActionLog.h), empty at start.
String& FailureSummary();

// A printf-style entry.
void AddFailure(const char* format, ...) TV_PRINTF(1, 2);

// An entry made of several texts, in order. A separate name from AddFailure,
// so that a format with arguments can never be taken for a list of texts
// and appended unformatted.
template <class... Texts>
void AddFailureText(const Texts&... texts) {
  AppendPieces(FailureSummary(), {TextPiece(texts)...});
}

// The run failed: the summary holds at least one entry.
inline bool InstallationFailed() { return !FailureSummary().IsEmpty(); }

}  // namespace tv
