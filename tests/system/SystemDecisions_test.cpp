// The deciding halves of running programs, shutdown, shell open and error
// texts, which the system calls then only carry out.
#include <gtest/gtest.h>

#include "lib/system/ErrorText.h"
#include "lib/system/RunProgram.h"
#include "lib/system/ShellOpen.h"
#include "lib/system/Shutdown.h"

namespace tv {
namespace {

// The result -1 means that no show command was asked for, so the start leaves the choice to the
// program. When several window options are set, maximized beats minimized and minimized beats
// hidden: all three together give 3.
TEST(RunOptions, ShowCommandPrecedence) {
  struct Case {
    uint32_t options;
    int show;
  } cases[] = {
      {0, -1},
      {kRunWait | kRunNewConsole, -1},
      {kRunHidden, 0},
      {kRunMinimized, 2},
      {kRunMinimized | kRunHidden, 2},
      {kRunMaximized, 3},
      {kRunMaximized | kRunMinimized | kRunHidden, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(RunShowCommand(c.options), c.show) << c.options;
}

// The flags always carry exactly one priority class, with normal (0x20) when none is asked for. A
// new console adds 0x10 to it, while waiting adds nothing: high with new console and wait gives
// 0x80 | 0x10 = 0x90.
TEST(RunOptions, CreationFlagsHaveOnePriorityClass) {
  struct Case {
    uint32_t options;
    uint32_t flags;
  } cases[] = {
      {0, 0x20},                      // normal
      {kRunNewConsole, 0x20 | 0x10},  // + new console
      {kRunIdlePriority, 0x40},
      {kRunHighPriority, 0x80},
      {kRunHighPriority | kRunIdlePriority, 0x80},  // high wins
      {kRunHighPriority | kRunNewConsole | kRunWait, 0x80 | 0x10},
  };
  for (const Case& c : cases) EXPECT_EQ(RunCreationFlags(c.options), c.flags) << c.options;
}

// The program ends at its closing quote, or at the first blank when it is not quoted, so
// backslashes in later arguments such as D:\x\y do not count. Blanks before the program are
// skipped and a missing closing quote is tolerated. A program in the root keeps the backslash,
// because C: alone would mean the current folder of that drive. Without a path the result is
// empty.
TEST(RunOptions, CommandLineFolder) {
  struct Case {
    const WChar* line;
    const WChar* folder;
  } cases[] = {
      {TV_W("\"C:\\Program Files\\App\\app.exe\" /s \"D:\\x\\y\""), TV_W("C:\\Program Files\\App")},
      {TV_W("C:\\Tools\\run.exe"), TV_W("C:\\Tools")},
      {TV_W("C:\\run.exe"), TV_W("C:\\")},
      {TV_W("  \"C:\\a b\\c.exe\"  "), TV_W("C:\\a b")},
      {TV_W("\"C:\\unclosed\\x.exe"), TV_W("C:\\unclosed")},
      {TV_W("notepad.exe readme.txt"), TV_W("")},
      {TV_W(""), TV_W("")},
  };
  for (const Case& c : cases) {
    String folder = CommandLineFolderW(String::Wide(c.line));
    // Both texts are turned into UTF-8 for the failure message, since the test's output stream
    // takes 8-bit text.
    EXPECT_TRUE(folder.EqualW(c.folder)) << FromUtf16(String::Wide(c.line), kCodePageUtf8).c_str() << " gave "
                                         << FromUtf16(folder, kCodePageUtf8).c_str();
  }
}

TEST(RunOptions, FailureBoxText) {
  String text = CreateProcessFailureTextW(String::Wide(TV_W("x.exe /q")), String::Wide(TV_W("Not found.")));
  EXPECT_TRUE(text.EqualW(TV_W("Unable to create process:\r\nx.exe /q\r\n\r\nNot found.")));
}

// The bar is dropped and the bytes after it are read as UTF-8, so C3 A9 becomes the single
// character U+00E9. Text without the bar is converted too, and an empty text stays empty.
TEST(RunOptions, EngineTextToWide) {
  EXPECT_TRUE(WideFromEngineText(String("|C:\\\xC3\xA9t\xC3\xA9")).EqualW(TV_W("C:\\\u00E9t\u00E9")));
  EXPECT_TRUE(WideFromEngineText(String("C:\\plain")).EqualW(TV_W("C:\\plain")));
  EXPECT_EQ(WideFromEngineText(String()).Chars(), 0);
}

TEST(Shutdown, PlanTable) {
  // A case names what differs from a plain refused request on Vista.
  struct Case {
    // The kind has no default because every row names it. Members left out of a row take the
    // defaults below, so a bare kind expects an invalid request with nothing set.
    int kind;
    uint32_t options = 0;
    bool vista = true;
    bool valid = false, power = false;
    uint32_t exitFlags = 0;
    bool hibernate = false, force = false, disableWake = false;
  } cases[] = {
      {.kind = 0, .valid = true, .exitFlags = 0x10 | 0x01},                  // force-if-hung + shutdown
      {.kind = 0, .options = 1, .valid = true, .exitFlags = 0x04 | 0x01},    // force + shutdown
      {.kind = 1, .valid = true, .exitFlags = 0x10 | 0x08},                  // power off
      {.kind = 2, .options = 1, .valid = true, .exitFlags = 0x04 | 0x02},    // restart
      {.kind = 3, .valid = true, .exitFlags = 0x10},                         // log off
      {.kind = 6, .valid = true, .exitFlags = 0x10 | 0x40},                  // restart apps on Vista
      {.kind = 6, .vista = false, .valid = true, .exitFlags = 0x10 | 0x02},  // plain restart before
      {.kind = 4, .valid = true, .power = true},
      {.kind = 4, .options = 3, .valid = true, .power = true, .force = true, .disableWake = true},
      {.kind = 5, .options = 2, .valid = true, .power = true, .hibernate = true, .disableWake = true},
      {.kind = 7},
      {.kind = -1},
  };
  for (const Case& c : cases) {
    // Bit 1 of the options forces and bit 2 disables wake events, so options 3 sets both. For the
    // kinds that go through exit flags, forcing replaces 0x10 by 0x04: kind 0 gives 0x11 without
    // it and 0x05 with it. The power kinds 4 and 5 leave the exit flags at 0 and carry their
    // choices in the separate members. The kinds 7 and -1 lie just outside the valid range.
    ShutdownRequest r = PlanShutdown(c.kind, c.options, c.vista);
    EXPECT_EQ(r.valid, c.valid) << c.kind;
    EXPECT_EQ(r.power, c.power) << c.kind;
    EXPECT_EQ(r.exitFlags, c.exitFlags) << c.kind << "/" << c.options;
    EXPECT_EQ(r.hibernate, c.hibernate) << c.kind;
    EXPECT_EQ(r.force, c.force) << c.kind;
    EXPECT_EQ(r.disableWake, c.disableWake) << c.kind;
  }
}

// A second try needs both the access-denied answer and a verb that means opening: none at all or
// "open" in any case. A refused "runas" has already asked for elevation, so asking again would
// bring nothing new.
TEST(ShellOpen, RetriesOnlyTheOpenVerbs) {
  EXPECT_TRUE(ShouldRetryElevated(kShellAccessDenied, String()));
  EXPECT_TRUE(ShouldRetryElevated(kShellAccessDenied, String::Wide(TV_W("open"))));
  EXPECT_TRUE(ShouldRetryElevated(kShellAccessDenied, String::Wide(TV_W("OPEN"))));
  EXPECT_FALSE(ShouldRetryElevated(kShellAccessDenied, String::Wide(TV_W("print"))));
  EXPECT_FALSE(ShouldRetryElevated(kShellAccessDenied, String::Wide(TV_W("runas"))));
  EXPECT_FALSE(ShouldRetryElevated(2, String()));  // file not found is not retried
  EXPECT_FALSE(ShouldRetryElevated(42, String()));
}

// A failure result of the Win32 facility has 0x8007 in its upper half and the system error in the
// lower 16 bits, so 0x80070056 reduces to 0x56 = 86. 0x80040154 belongs to another facility and
// 0x00070005 lacks the failure bit, so both come back unchanged.
TEST(ErrorCodes, ComResultsReduceToTheirSystemError) {
  EXPECT_EQ(ReduceErrorCode(0x80070005u), 5u);
  EXPECT_EQ(ReduceErrorCode(0x80070056u), 86u);
  EXPECT_EQ(ReduceErrorCode(0x80040154u), 0x80040154u);  // another facility stays
  EXPECT_EQ(ReduceErrorCode(0x00070005u), 0x00070005u);
  EXPECT_EQ(ReduceErrorCode(2u), 2u);
}

// Null and the empty text differ here: null says that there is no fixed text and the system has to
// be asked, while "" is the final answer for code 0.
TEST(ErrorCodes, FixedTexts) {
  EXPECT_STREQ(FixedErrorText(0), "");
  EXPECT_STREQ(FixedErrorText(1124), "Unknown");
  EXPECT_STREQ(FixedErrorText(86), "Incorrect password.");
  EXPECT_EQ(FixedErrorText(5), nullptr);
  EXPECT_EQ(FixedErrorText(0x80070056u), nullptr);  // reduced first by the callers
}

}  // namespace
}  // namespace tv
