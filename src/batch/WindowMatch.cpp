/*
 * Picks the AutoClose entry that applies to a window and sorts entries by phase. FindClosingEntry
 * filters by phase bit and hands each remaining entry to EntryMatchesWindow, which tests class and
 * title through WindowPatternMatches. The matching functions change nothing; the two that prepare
 * entries for the uninstaller rewrite the caller's list in place.
 */
#include "batch/WindowMatch.h"

#include "lib/text/CodePage.h"

namespace tv {

bool WindowPatternMatches(const String& pattern, const String& textW) {
  String patternW = ToUtf16(pattern, kCodePageWindows1252);
  // "*Setup" leaves "Setup" as the rest, which is found in "My Setup 2"; without the star only the
  // text "Setup" itself matches.
  if (patternW.AtW(0) == WChar('*')) {
    String rest = patternW.SubstringW(1);
    // An empty rest occurs in every text.
    return rest.IsEmpty() || textW.FindW(rest.w_str(), rest.Chars(), 0, 0, kToEnd) >= 0;
  }
  return textW.EqualW(patternW.w_str(), patternW.Chars());
}

bool EntryMatchesWindow(const AutoCloseEntry& entry, const WindowFacts& window) {
  if (entry.WindowClass.IsEmpty() && entry.WindowTitle.IsEmpty()) return false;
  if (!entry.WindowClass.IsEmpty()) {
    if (!window.classKnown || !WindowPatternMatches(entry.WindowClass, window.classNameW)) return false;
  }
  if (!entry.WindowTitle.IsEmpty() && !WindowPatternMatches(entry.WindowTitle, window.titleW)) return false;
  return true;
}

int32_t FindClosingEntry(const Vector<AutoCloseEntry>& entries, uint8_t phaseBit, const WindowFacts& window) {
  if (window.ownProcess) return -1;
  for (int32_t i = 0; i < entries.Count(); ++i) {
    const AutoCloseEntry& entry = entries[i];
    if ((entry.PhaseMask & phaseBit) == 0) continue;
    // List order decides when several entries match, so reordering entries can change the action
    // taken.
    if (EntryMatchesWindow(entry, window)) return i;
  }
  return -1;
}

void KeepEntriesForUninstaller(Vector<AutoCloseEntry>& entries) {
  Vector<AutoCloseEntry> kept;
  for (int32_t i = 0; i < entries.Count(); ++i) {
    if (entries[i].PhaseMask & kCloseBeforeUninstallQuestion) kept.Append(entries[i]);
  }
  entries = std::move(kept);
}

uint8_t UninstallerPhaseMask(uint8_t action) {
  return action == kCloseAskUser ? kCloseAfterUninstallQuestion : kCloseBeforeUninstallQuestion;
}

void AssignUninstallerPhases(Vector<AutoCloseEntry>& entries) {
  // Overwrites the whole mask, so an entry with action 2 ends with 4 and no longer holds bit 2.
  // KeepEntriesForUninstaller would then drop it, so that filter has to run first.
  for (int32_t i = 0; i < entries.Count(); ++i) entries[i].PhaseMask = UninstallerPhaseMask(entries[i].Action);
}

String ClosingQuestionTextW(const String& formatW, const String& applicationName) {
  String nameW = ToUtf16(applicationName, kCodePageWindows1252);
  String text = formatW;
  int32_t at = text.FindW(TV_W("%s"));
  if (at >= 0) text.ReplaceRangeW(at, 2, nameW.w_str(), nameW.Chars());
  return text;
}

}  // namespace tv
