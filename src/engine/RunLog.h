// Quiet mode (/q) and the run log (/log:"path").
//
// The run log tells a deployment tool what a run did, in UTF-8 with a byte
// order mark: the command line, the engine's version, each phase as it
// starts, every file written, skipped or replaced at restart with the rule
// that decided it, every registry change, every message box with its answer,
// and the outcome with the exit code. It is kept when /log: names a file, and
// in quiet mode always (without /log: in a private folder under the temporary
// folder). Install.LOG is a separate record and does not change.
//
// In quiet mode the engine exit replaces the exit code by the code of the run's
// ending (payload/QuietExitCodes.h); the steps that end a run note why here.
//
// Windows only.
#pragma once

#include <string>
#include <string_view>

#include "lib/text/String.h"
#include "payload/QuietExitCodes.h"

namespace tv {

bool QuietMode();

// Starts the log when the command line asks for one (after the command line
// was applied); the raw arguments (UTF-16) are its first entry.
void StartRunLog(const String& argumentsW);
bool RunLogActive();

// The product's name, for the default log file's name; entries wait in memory
// until it is known or the run ends.
void NameRunLogProduct(const String& productNameW);  // UTF-16

// One entry, in UTF-8.
void RunLog(std::string_view utf8);
// One entry from an 8-bit text of the engine or the script (code page 1252).
void RunLogCp1252(std::string_view prefix, const String& text);
// An 8-bit path (ASCII, or the UTF-8 path marker and UTF-8).
std::string PathForRunLog(const String& path);

void RunLogPhase(const char* phase);

// A message box: its caption and text (UTF-16, terminated), the answer it got,
// and whether quiet mode gave that answer.
void RunLogBox(const WChar* caption, const WChar* text, std::string_view answer, bool answeredQuietly);

// Why the run is about to end; the latest note stands.
void NoteRunEnding(RunEnding ending);
// As NoteRunEnding, unless a step has already said why (a fatal message that
// follows a corruption report is still a corruption).
void NoteRunEndingUnlessNoted(RunEnding ending);
void NoteQuestionDeclined();
void NoteRestartNeeded();

// Called by the engine exit: logs the outcome, closes the log and returns the
// exit code to end with (the quiet-mode code in quiet mode, else specCode).
int FinishRunLog(int specCode);

}  // namespace tv
