// Which AutoClose entry applies to a window: patterns, phases, the program's
// own windows, the uninstaller's phases and the question's text.
#include <gtest/gtest.h>

#include <string>

#include "batch/WindowMatch.h"
#include "lib/text/CodePage.h"

namespace {

// Takes UTF-8 so that the cases can spell non-ASCII window texts as bytes. The length is passed
// along, so the text does not end at a zero byte.
tv::String W(const std::string& utf8) {
  return tv::ToUtf16(tv::String(utf8.data(), int32_t(utf8.size())), tv::kCodePageUtf8);
}
std::string U8(const tv::String& wide) {
  tv::String out = tv::FromUtf16(wide, tv::kCodePageUtf8);
  return std::string(out.c_str(), size_t(out.Length()));
}

// Patterns and names are 8-bit text as in a stored entry, while WindowFacts holds UTF-16. The
// default mask 1 is the installation phase.
tv::AutoCloseEntry Entry(const char* windowClass, const char* title, uint8_t action = 0, uint8_t mask = 1) {
  tv::AutoCloseEntry e;
  e.WindowClass = windowClass;
  e.WindowTitle = title;
  e.ApplicationName = "App";
  e.Action = action;
  e.PhaseMask = mask;
  return e;
}

// classKnown = false stands for a window whose class name could not be read. ownProcess is left at
// its default and set by the test that needs it.
tv::WindowFacts Window(const char* className, const char* title, bool classKnown = true) {
  tv::WindowFacts w;
  w.classKnown = classKnown;
  w.classNameW = W(className);
  w.titleW = W(title);
  return w;
}

// A leading star means that the rest may stand anywhere in the text, not only at its end:
// "*Window" finds "WindowClass" at position 0.
TEST(WindowPattern, StarMeansContainsOtherwiseEqualCaseSensitive) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  // "*order*" looks for the literal "order*", which "Recorder" lacks. "*" leaves an empty rest,
  // which even an empty text contains. In "Re*" the star is not first, so the whole text must be
  // equal to it. Byte E9 becomes U+00E9, the same character as UTF-8 C3 A9.
  const Case cases[] = {
      {"Notepad", "Notepad", true},
      {"Notepad", "notepad", false},
      {"Notepad", "Notepad2", false},
      {"*Window", "RecorderWindow", true},
      {"*Window", "Recorderwindow", false},
      {"*Window", "WindowClass", true},
      {"*order*", "Recorder", false},  // only the first star is special
      {"*", "anything", true},
      {"*", "", true},
      {"Re*", "Re*", true},
      {"Re*", "Record", false},
      {"*caf\xE9", "Le caf\xC3\xA9", true},  // code page 1252 pattern, UTF-16 text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tv::WindowPatternMatches(c.pattern, W(c.text)), c.matches) << c.pattern << " / " << c.text;
  }
}

// An empty pattern sets no condition, but two empty ones must not match, or the entry would close
// windows at random. An unreadable class rules out an entry with a class pattern, yet one with
// only a title can still match.
TEST(WindowEntry, BothPatternsMustMatchAndAnEmptyEntryMatchesNothing) {
  struct Case {
    const char* label;
    tv::AutoCloseEntry entry;
    tv::WindowFacts window;
    bool matches;
  };
  const Case cases[] = {
      {"class only", Entry("RecorderWindow", ""), Window("RecorderWindow", "Recorder Window"), true},
      {"title only", Entry("", "*Recorder"), Window("Other", "The Recorder"), true},
      {"both", Entry("*Window", "Recorder Window"), Window("RecorderWindow", "Recorder Window"), true},
      {"title differs", Entry("*Window", "Recorder"), Window("RecorderWindow", "Recorder Window"), false},
      {"class differs", Entry("Edit", "Recorder Window"), Window("RecorderWindow", "Recorder Window"), false},
      {"nothing given", Entry("", ""), Window("", ""), false},
      {"nothing given, any window", Entry("", ""), Window("RecorderWindow", "Recorder Window"), false},
      {"unreadable class", Entry("RecorderWindow", ""), Window("", "Recorder Window", false), false},
      {"unreadable class, title entry", Entry("", "Recorder Window"), Window("", "Recorder Window", false), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tv::EntryMatchesWindow(c.entry, c.window), c.matches) << c.label;
  }
}

// The result is the index of the entry, or -1 when none applies.
TEST(WindowEntry, FirstEntryOfThePhaseWinsAndOwnWindowsNeverMatch) {
  tv::Vector<tv::AutoCloseEntry> entries;
  entries.Append(Entry("RecorderWindow", "", 3, 2));  // uninstaller only
  entries.Append(Entry("*Window", "", 2, 3));
  entries.Append(Entry("RecorderWindow", "", 0, 1));
  tv::WindowFacts recorder = Window("RecorderWindow", "Recorder Window");
  // Entry 0 has mask 2 and is skipped; entry 1 has mask 3 = 1 + 2 and wins over entry 2, which
  // would match as well.
  EXPECT_EQ(tv::FindClosingEntry(entries, tv::kCloseAtInstallation, recorder), 1);
  EXPECT_EQ(tv::FindClosingEntry(entries, tv::kCloseBeforeUninstallQuestion, recorder), 0);
  // This phase is bit 4, which none of the masks 2, 3 and 1 contains.
  EXPECT_EQ(tv::FindClosingEntry(entries, tv::kCloseAfterUninstallQuestion, recorder), -1);
  EXPECT_EQ(tv::FindClosingEntry(entries, tv::kCloseAtInstallation, Window("Edit", "x")), -1);
  // The same window that matched above is refused once it belongs to the program.
  recorder.ownProcess = true;
  EXPECT_EQ(tv::FindClosingEntry(entries, tv::kCloseAtInstallation, recorder), -1);
}

TEST(WindowEntry, InstallationKeepsMaskTwoAndUninstallerPhasesFollowTheAction) {
  tv::Vector<tv::AutoCloseEntry> entries;
  entries.Append(Entry("A", "", 0, 1));
  entries.Append(Entry("B", "", 2, 3));
  entries.Append(Entry("C", "", 3, 2));
  // Mask 0 belongs to no phase, so this entry is dropped together with A.
  entries.Append(Entry("D", "", 1, 0));
  tv::KeepEntriesForUninstaller(entries);
  ASSERT_EQ(entries.Count(), 2);
  EXPECT_TRUE(entries[0].WindowClass.Equal("B"));
  EXPECT_TRUE(entries[1].WindowClass.Equal("C"));
  // The old masks are replaced by ones derived from the action: B with action 2 goes from 3 to 4,
  // C with action 3 gets 2.
  tv::AssignUninstallerPhases(entries);
  EXPECT_EQ(entries[0].PhaseMask, tv::kCloseAfterUninstallQuestion);   // action 2: after the question
  EXPECT_EQ(entries[1].PhaseMask, tv::kCloseBeforeUninstallQuestion);  // others: before it
  // Unknown actions such as 255 are treated like the others.
  for (uint8_t action : {0, 1, 3, 4, 255}) EXPECT_EQ(tv::UninstallerPhaseMask(action), 2) << int(action);
  EXPECT_EQ(tv::UninstallerPhaseMask(2), 4);
}

// The text is not used as a printf format: the first %s is replaced and later placeholders stay as
// they are, so a translation with a stray %d or %n does no harm. The name is code page 1252 and
// the result UTF-16, so E9 comes back as C3 A9 in UTF-8.
TEST(ClosingQuestion, OnlyTheFirstPlaceholderTakesTheName) {
  EXPECT_EQ(U8(tv::ClosingQuestionTextW(W("%s is running. Close it, then click Retry to continue."), "Caf\xE9")),
            "Caf\xC3\xA9 is running. Close it, then click Retry to continue.");
  EXPECT_EQ(U8(tv::ClosingQuestionTextW(W("%s and %s %d %n"), "X")), "X and %s %d %n");
  EXPECT_EQ(U8(tv::ClosingQuestionTextW(W("Close the program."), "X")), "Close the program.");
}

}  // namespace
