// Quiet mode's decisions: the ending a run reports, the answer each kind of
// box gets, and the run log's entries and file name.
#include <gtest/gtest.h>

#include <string>

#include "engine/QuietBoxAnswer.h"
#include "engine/RunEnding.h"
#include "engine/RunLogText.h"

namespace tv {
namespace {

// Each facts entry holds, in order, the ending the run noted (or nullopt), whether a question was
// declined, and whether a restart is pending. A noted ending wins over a declined question, and a
// pending restart changes the result for kCompleted alone: kCorruptPayload with a restart pending
// stays kCorruptPayload. With nothing noted, the declined flag separates kCancelled from kFailed.
TEST(RunEndingDecision, WhatTheRunNotedDecides) {
  struct Case {
    const char* what;
    RunEndingFacts facts;
    RunEnding expected;
  };
  const Case cases[] = {
      {"completed", {RunEnding::kCompleted, false, false}, RunEnding::kCompleted},
      {"completed with files left for the restart", {RunEnding::kCompleted, false, true}, RunEnding::kRestartNeeded},
      // A Cancel answered to a locked file's question skipped the file; the run went on to the end.
      {"completed after a declined question", {RunEnding::kCompleted, true, false}, RunEnding::kCompleted},
      {"mutex held", {RunEnding::kAnotherInstallation, false, false}, RunEnding::kAnotherInstallation},
      {"corrupt, restart pending from nothing", {RunEnding::kCorruptPayload, false, true}, RunEnding::kCorruptPayload},
      {"fatal message after a declined question", {RunEnding::kFailed, true, false}, RunEnding::kFailed},
      {"ended after a declined question", {std::nullopt, true, false}, RunEnding::kCancelled},
      {"ended with nothing said", {std::nullopt, false, false}, RunEnding::kFailed},
      {"ended with nothing said, restart pending", {std::nullopt, false, true}, RunEnding::kFailed},
  };
  for (const Case& c : cases) EXPECT_EQ(DecideRunEnding(c.facts), c.expected) << c.what;
}

// The button choice has to depend on the low button bits alone. 0x04 | 0x20 arrives as 0x24 and
// must still be answered as 0x04, so several cases carry icon or foreground bits. The declines
// flag is false just for the plain OK box, which offers nothing to decline.
TEST(QuietBoxAnswers, NoticesGetOkAndQuestionsTheirEndingAnswer) {
  struct Case {
    uint32_t type;  // MB_* buttons with an icon bit on top
    int button;
    bool declines;
  };
  const Case cases[] = {
      {0x00 | 0x10, boxanswer::kOk, false},           // MB_OK | MB_ICONERROR
      {0x01 | 0x20, boxanswer::kCancel, true},        // MB_OKCANCEL | MB_ICONQUESTION
      {0x02, boxanswer::kAbort, true},                // MB_ABORTRETRYIGNORE
      {0x03, boxanswer::kCancel, true},               // MB_YESNOCANCEL
      {0x04 | 0x20, boxanswer::kNo, true},            // MB_YESNO | MB_ICONQUESTION
      {0x05 | 0x30, boxanswer::kCancel, true},        // MB_RETRYCANCEL | MB_ICONWARNING
      {0x06, boxanswer::kCancel, true},               // MB_CANCELTRYCONTINUE
      {0x05 | 0x00010000, boxanswer::kCancel, true},  // with MB_SETFOREGROUND
  };
  for (const Case& c : cases) {
    const QuietAnswer answer = QuietBoxAnswer(c.type);
    // The message prints the type in hex so that a failing case can be matched to its table row.
    EXPECT_EQ(answer.button, c.button) << std::hex << c.type;
    EXPECT_EQ(answer.declines, c.declines) << std::hex << c.type;
  }
  EXPECT_EQ(BoxButtonName(boxanswer::kNo), "No");
}

// The stamp "09:05:07.042" and its space take 13 characters, so further lines are indented by 13
// spaces to line up with the text above.
TEST(RunLogEntries, TimeThenTextWithFurtherLinesIndented) {
  const LogStamp time{2026, 12, 18, 9, 5, 7, 42};
  EXPECT_EQ(RunLogEntry(time, "Phase: files"), "09:05:07.042 Phase: files\r\n");
  // CR LF, a lone LF and a lone CR each count as one break and come out as CR LF. The break at the
  // very end adds no empty line.
  EXPECT_EQ(RunLogEntry(time, "a\r\nb\nc\rd\r\n"),
            "09:05:07.042 a\r\n             b\r\n             c\r\n             d\r\n");
  EXPECT_EQ(RunLogEntry(time, ""), "09:05:07.042 \r\n");
}

TEST(RunLogName, ProductAndTimeWithoutFileNameCharacters) {
  const LogStamp time{2026, 1, 2, 3, 4, 5, 0};
  EXPECT_EQ(DefaultRunLogName("Hello", time), "Hello Setup 2026-01-02 03-04-05.log");
  // Every replaced character gives one underscore, so the length is kept: the seven characters
  // after D, the control character included, become seven underscores.
  EXPECT_EQ(DefaultRunLogName("A/B\\C:D*?\"<>|\x01", time), "A_B_C_D_______ Setup 2026-01-02 03-04-05.log");
  // Dots inside the name stay, but with the backslashes replaced the result can't lead to another
  // folder.
  EXPECT_EQ(DefaultRunLogName("..\\..\\x", time), ".._.._x Setup 2026-01-02 03-04-05.log");
  // Dots and spaces at the end of the product name are dropped before " Setup" is added.
  EXPECT_EQ(DefaultRunLogName("Trailing. ", time), "Trailing Setup 2026-01-02 03-04-05.log");
  EXPECT_EQ(DefaultRunLogName("", time), "Tolvarine Setup 2026-01-02 03-04-05.log");
}

}  // namespace
}  // namespace tv
