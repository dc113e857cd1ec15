// Which AutoClose entry applies to a top-level window: the pattern rules and
// the phase masks. Pure: the window's facts are read by the caller, so the
// rules are tested on the host with tables of windows.
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "lib/text/Vector.h"
#include "payload/Settings.h"

namespace tv {

// Phase bits of an entry's mask.
inline constexpr uint8_t kCloseAtInstallation = 1;
inline constexpr uint8_t kCloseBeforeUninstallQuestion = 2;  // also: kept for the uninstaller
inline constexpr uint8_t kCloseAfterUninstallQuestion = 4;

// Actions of an entry.
enum CloseAction : uint8_t {
  kClosePostClose = 0,   // post WM_CLOSE
  kClosePostQuit = 1,    // post WM_QUIT
  kCloseAskUser = 2,     // ask the user to close it, retry or cancel
  kCloseEndProcess = 3,  // end the window's process
};

// What the caller read of one window (UTF-16).
struct WindowFacts {
  bool classKnown = false;  // the class name could be read
  String classNameW;
  String titleW;
  bool ownProcess = false;  // the window belongs to this program
};

// A pattern beginning with "*" matches a text holding the rest anywhere; any
// other pattern must equal the text. Case-sensitive. The pattern is 8-bit
// text in code page 1252, the text UTF-16.
bool WindowPatternMatches(const String& pattern, const String& textW);

// Whether the entry applies to the window (phase aside): each non-empty
// pattern must match; an entry without any pattern matches nothing. A class
// name that could not be read fails a class pattern: an entry must never act
// on a window it could not check.
bool EntryMatchesWindow(const AutoCloseEntry& entry, const WindowFacts& window);

// The first entry whose mask holds the phase bit and that matches the window;
// -1 when none does, and always for the program's own windows.
int32_t FindClosingEntry(const Vector<AutoCloseEntry>& entries, uint8_t phaseBit, const WindowFacts& window);

// After the installation's pass only the entries for the uninstaller stay.
void KeepEntriesForUninstaller(Vector<AutoCloseEntry>& entries);

// The uninstaller's phase of an entry: after its question for action 2,
// before it for all others.
uint8_t UninstallerPhaseMask(uint8_t action);
void AssignUninstallerPhases(Vector<AutoCloseEntry>& entries);

// The text of the closing question: the first "%s" of the language's text
// replaced by the application name (8-bit, code page 1252). Nothing else of
// the text is read as a format: a stray "%d" in a translation stays text.
String ClosingQuestionTextW(const String& formatW, const String& applicationName);

}  // namespace tv
