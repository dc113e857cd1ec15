// The report text, line by line, from an injected fault record and facts.
#include <gtest/gtest.h>

#include <string>

#include "crash/CrashFilter.h"
#include "crash/CrashReport.h"

namespace tv {
namespace {

// The tests fill a fault record and a set of facts by hand, have the report text built from them
// and compare it with exact text or fragments, so no real fault is needed. The fixture gives each
// report test a fresh baseline that the test then changes before building. The later tests need no
// fixture: they run tables through the helpers for time spans, Office names, stack lines and the
// decision whether a fault is reported.
std::string Text(const String& s) { return std::string(s.c_str(), static_cast<size_t>(s.Length())); }

class CrashReportTest : public ::testing::Test {
 protected:
  // The baseline sets an edition but no product version, and leaves the process times, Word facts
  // and call stack at their defaults. Tests that expect a line to be missing rely on those
  // defaults.
  CrashReportTest() {
    facts.applicationTitle = "Tolvarine Setup";
    facts.edition = "Standard Edition";
    facts.threadId = 36;
    facts.mainThreadId = 32;
    facts.osName = "Windows 10 Professional x64";
    facts.ieVersion = "11.0";
    facts.language = "English";
    // The report prints the locale in hexadecimal and the code page in decimal, so this value
    // appears as 0x409 and the next as 1252.
    facts.localeId = 0x409;
    facts.ansiCodePage = 1252;
    // This reference is last used before the second Append, so nothing here depends on it
    // surviving that call.
    ModuleRecord& engine = facts.modules.Append();
    engine.path = "C:\\Setup\\setup.exe";
    engine.baseName = "setup.exe";
    engine.base = 0x00400000;
    // The report shows the last address inside a module, not the size: 0x00400000 + 0x20000 - 1
    // gives 0041FFFF.
    engine.size = 0x20000;
    ModuleRecord& kernel = facts.modules.Append();
    kernel.path = "C:\\windows\\system32\\KERNEL32.dll";
    kernel.baseName = "KERNEL32.dll";
    kernel.base = 0x7B000000;
    kernel.size = 0x1000;
    // This flag, not just the filled list, belongs to the module section; the test of optional
    // lines clears both.
    facts.modulesListed = true;
  }
  // The report is built anew on each call, so a test can change a fact and call again to see the
  // effect.
  std::string Report() const { return Text(BuildCrashReport(info, facts)); }

  ExceptionInfo info;
  CrashFacts facts;
};

TEST_F(CrashReportTest, NullPointerReadGivesTheWholeReportInOrder) {
  info.code = kExceptionAccessViolation;
  // The address lies between 00400000 and 0041FFFF, which is what produces the "Module: setup.exe"
  // line.
  info.address = 0x00401234;
  info.writeAccess = false;
  info.memoryAddress = 0;
  info.registers.flags = 0x10246;
  info.registers.eax = 1;
  info.registers.eip = 0x00401234;
  info.registers.cs = 0x23;
  facts.processTimesKnown = true;
  // Time since start is given in whole seconds and stays "75 seconds", while the two times below
  // are milliseconds and pass into units: 1500 becomes "1.5 seconds".
  facts.secondsSinceStart = 75;
  facts.kernelMilliseconds = 1;
  facts.userMilliseconds = 1500;
  // The stack text is already formatted and brings its own line end, which is also the end of the
  // report.
  facts.callStack = "0012FF00 00401234 SETUP.EXE\r\n";
  // The whole text is compared, so order, spacing and blank lines all count. With no product
  // version the edition is left out too, yet the space after the title stays. Registers that were
  // not set print as zeros.
  EXPECT_EQ(Report(),
            "Exception: Illegal memory access.\r\n"
            "\r\nProduct: Tolvarine Setup \r\n"
            "Exception code: C0000005\r\nAddress: 00401234\r\n"
            "Module: setup.exe\r\n"
            "Read/write: read\r\nMemory address: 00000000\r\n"
            "Thread ID: 36  Main Thread: 32\r\n"
            "Process/kernel/user time: 75 seconds / 1 millisecond / 1.5 seconds\r\n"
            "OS: Windows 10 Professional x64\r\n"
            "IE: 11.0\r\n"
            "Language: English\r\n"
            "Locale: 0x409  Codepage: 1252\r\n"
            "\r\nCPU Registers:\r\nFlags: 00010246"
            "\r\n  EAX: 00000001\r\n  EBX: 00000000\r\n  ECX: 00000000\r\n  EDX: 00000000"
            "\r\n  EDI: 00000000\r\n  ESI: 00000000\r\n  EIP: 00401234\r\n  EBP: 00000000\r\n  ESP: 00000000"
            "\r\n   CS: 00000023\r\n   DS: 00000000\r\n   ES: 00000000\r\n   FS: 00000000\r\n   GS: 00000000"
            "\r\n   SS: 00000000"
            "\r\n\r\nModules:\r\n"
            "00400000 0041FFFF C:\\Setup\\setup.exe\r\n"
            "7B000000 7B000FFF C:\\windows\\system32\\KERNEL32.dll\r\n"
            "\r\nCall Stack:\r\n0012FF00 00401234 SETUP.EXE\r\n");
}

TEST_F(CrashReportTest, DivisionByZeroHasNoAccessLines) {
  info.code = kExceptionIntegerDivide;
  info.address = 0x12345678;  // in no module
  const std::string report = Report();
  // Searching backwards from position 0 can only match at the start, so this checks the beginning
  // of the report.
  EXPECT_EQ(report.rfind("Exception: Integer divide by zero.\r\n\r\nProduct: ", 0), 0u);
  // The thread line directly after the address shows that neither a module line nor access lines
  // came between.
  EXPECT_NE(report.find("Exception code: C0000094\r\nAddress: 12345678\r\nThread ID: "), std::string::npos);
  EXPECT_EQ(report.find("Read/write: "), std::string::npos);
  // The colon matters: the "Modules:" heading is still in this report and must not match.
  EXPECT_EQ(report.find("Module: "), std::string::npos);
  EXPECT_EQ(report.find("Process/kernel/user time: "), std::string::npos);
}

TEST_F(CrashReportTest, OptionalLinesComeAndGoWithTheirFacts) {
  info.code = 0xC0000005;
  info.writeAccess = true;
  info.memoryAddress = 0xDEADBEEF;
  // With a version present, the edition from the fixture appears after it.
  facts.productVersion = "2.5";
  facts.wordRegistered = true;
  // The text after the last dot is taken as the Office version, and its release name follows in
  // parentheses: 16 gives "16 (2016)".
  facts.wordCurVer = "Word.Application.16";
  facts.lowMemoryRequested = true;
  facts.modulesListed = false;
  facts.modules.Clear();
  const std::string report = Report();
  EXPECT_NE(report.find("\r\nProduct: Tolvarine Setup 2.5 Standard Edition\r\n"), std::string::npos);
  EXPECT_NE(report.find("Read/write: write\r\nMemory address: DEADBEEF\r\n"), std::string::npos);
  EXPECT_NE(report.find("IE: 11.0\r\nOffice: 16 (2016)\r\nLanguage: "), std::string::npos);
  EXPECT_NE(report.find("Codepage: 1252\r\nA previous out-of-memory condition occurred.\r\n\r\nCPU Registers:"),
            std::string::npos);
  EXPECT_EQ(report.find("Modules:"), std::string::npos);
  // Without a module list, the line break before "Call Stack:" only ends the SS line, so there is
  // no blank line. The heading is printed even though the stack text is empty.
  EXPECT_NE(report.find("   SS: 00000000\r\nCall Stack:\r\n"), std::string::npos);

  // There is no release name for 13, so the parentheses stay but are empty.
  facts.wordCurVer = "Word.Application.13";
  EXPECT_NE(Report().find("Office: 13 ()\r\n"), std::string::npos);
  // A value without a number still yields its last part, here the word "Application".
  facts.wordCurVer = "Word.Application";
  EXPECT_NE(Report().find("Office: Application ()\r\n"), std::string::npos);
}

TEST_F(CrashReportTest, UnknownCodeLeavesTheFirstLineWithoutItsEnd) {
  info.code = 0xE0001234;
  // A code without a text also loses the line end that comes with the text. The break before
  // "Product:" then ends the first line, and the usual blank line is missing.
  EXPECT_EQ(Report().rfind("Exception: \r\nProduct: ", 0), 0u);
  EXPECT_EQ(ExceptionText(0xE06D7363), std::string("Visual C++ structured exception handling."));
  EXPECT_EQ(ExceptionText(0xC00000FD), std::string("Stack overflow."));
  // An unknown code gives a null pointer, not an empty string, so callers have to check before
  // using the result.
  EXPECT_EQ(ExceptionText(0x12345678), nullptr);
}

TEST(CrashTextsTest, MillisecondSpans) {
  const struct {
    int64_t ms;
    const char* text;
  } cases[] = {
      {0, "0 milliseconds"},
      {1, "1 millisecond"},
      {999, "999 milliseconds"},
      {1000, "1.0 seconds"},
      {99949, "99.9 seconds"},
      {100000, "1 minute, 40 seconds"},
      {3599999, "59 minutes, 59 seconds"},
      {3600000, "1 hour, 0 minutes"},
      {1439LL * 60000, "23 hours, 59 minutes"},
      {1440LL * 60000, "1 day, 0 hours"},
      {50LL * 3600000, "2 days, 2 hours"},
  };
  // From 100000 ms on, two units are shown and the rest is dropped: 3599999 ms stays at 59
  // minutes, 59 seconds instead of rounding up to an hour. Only a count of 1 takes the singular.
  for (const auto& c : cases) EXPECT_STREQ(MillisecondSpanText(c.ms).c_str(), c.text) << c.ms;
}

TEST(CrashTextsTest, OfficeNamesAndStackLines) {
  const struct {
    int number;
    const char* name;
  } names[] = {{7, "97"}, {8, "98"},    {9, "2000"},  {10, "XP"},   {11, "2003"}, {12, "2007"},
               {13, ""},  {14, "2010"}, {15, "2013"}, {16, "2016"}, {17, ""}};
  // Numbers without a release, such as 13 and 17, must give an empty string; a null pointer would
  // fail this comparison.
  for (const auto& n : names) EXPECT_STREQ(OfficeReleaseName(n.number), n.name) << n.number;

  // Both addresses are padded to eight digits and the module name is put in capitals, but the
  // function name keeps its case.
  EXPECT_STREQ(StackFrameLine(0x12FF00, 0x401000, "setup.exe", "tv::Fault").c_str(),
               "0012FF00 00401000 SETUP.EXE tv::Fault\r\n");
  // An empty module name leaves the space after the second address; an empty function name adds no
  // further space.
  EXPECT_STREQ(StackFrameLine(0x1, 0x2, "", "").c_str(), "00000001 00000002 \r\n");
}

TEST(CrashFilterTest, WhichFaultsAreReported) {
  // By default the handler is installed, on the main thread, with no report
  // running yet.
  const struct {
    uint32_t code;
    // The defaults let a row name only the condition it changes.
    bool worker = false, installed = true, running = false;
    FilterAnswer answer;
  } cases[] = {
      {.code = 0xC0000005, .answer = FilterAnswer::kReport},
      {.code = 0xC00000FD, .answer = FilterAnswer::kReport},
      {.code = 0xC0000094, .answer = FilterAnswer::kReport},
      {.code = 0x80000003, .answer = FilterAnswer::kContinueSearch},
      {.code = 0x80000004, .answer = FilterAnswer::kContinueSearch},
      {.code = 0xC0000025, .answer = FilterAnswer::kContinueSearch},
      {.code = 0xE06D7363, .answer = FilterAnswer::kContinueSearch},
      {.code = 0xE06D7363, .worker = true, .answer = FilterAnswer::kContinueSearch},
      {.code = 0xC0000005, .worker = true, .answer = FilterAnswer::kHandled},
      {.code = 0xC0000005, .installed = false, .answer = FilterAnswer::kContinueSearch},
      {.code = 0xC0000005, .running = true, .answer = FilterAnswer::kContinueSearch},
  };
  for (const auto& c : cases) {
    // The code outweighs the thread: a C++ exception on a worker is passed on, while an access
    // violation there is answered with kHandled. A fault during a running report is passed on too,
    // so it starts no second report.
    EXPECT_EQ(FilterDecision(c.code, c.worker, c.installed, c.running), c.answer) << std::hex << c.code;
  }
}

}  // namespace
}  // namespace tv
