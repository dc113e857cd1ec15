// Portable rules of the file layer: the error code table and the system error
// mapping, wininit.ini [rename] lines, numbered names, drive kinds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "lib/file/Drives.h"
#include "lib/file/FileError.h"
#include "lib/file/RestartRoute.h"
#include "lib/file/SystemErrors.h"
#include "lib/file/UniqueName.h"
#include "lib/file/WininitText.h"
#include "lib/text/WideText.h"

namespace tv {
namespace {

// A text's position in the array is its code, so the order is part of the contract: index 3 is the
// missing file, index 12 the denied access.
TEST(FileErrorTable, TextsOfEveryCode) {
  const char* expected[] = {
      "Success.",
      "An unknown error occurred.",
      "The filename is invalid.",
      "The file was not found.",
      "The directory does not exist.",
      "The file is locked by another application.",
      "Failed to read the file into memory.",
      "Failed to write data to the file.",
      "Too many files are already open.",
      "An invalid parameter was used.",
      "The file already exists.",
      "Too many indexed files exist.",
      "Access denied.",
      "The file's Read-Only attribute is set.",
      "The file's contents are corrupted.",
      "Deletion failed.",
      "The file is too large to load into memory.",
      "Aborted by the user.",
      "Failed to create the directory.",
      "The network path is not valid.",
      "The device is not ready (usually because no disk is inserted).",
      "The drive does not exist.",
  };
  // Ties the table to the loop's bound of 22, so a text added without adjusting the loop does not
  // compile.
  static_assert(sizeof(expected) / sizeof(expected[0]) == 22);
  for (int code = 0; code < 22; ++code) {
    EXPECT_STREQ(FileErrorText(code), expected[code]) << code;
    // The wide text is narrowed one character at a time, which loses nothing because the expected
    // texts are plain ASCII.
    std::wstring wide = FileErrorTextWide(code);
    EXPECT_EQ(std::string(wide.begin(), wide.end()), expected[code]) << code;
  }
  // One past the end and a negative code both get the text of code 1 instead of an index outside
  // the table.
  EXPECT_STREQ(FileErrorText(22), "An unknown error occurred.");
  EXPECT_STREQ(FileErrorText(-1), "An unknown error occurred.");
}

TEST(FileErrorTable, SystemErrorMapping) {
  // The flags default to false, so a row names one just where it changes the answer.
  struct Case {
    uint32_t error;
    bool missingDrive = false;
    bool readOnlyWrite = false;
    int code;
  };
  // Two errors depend on the facts: 3 becomes 4, or 21 if the drive is missing, and 5 becomes 12,
  // or 13 for writing to a read-only file. Several network errors share 19. Errors without a code
  // of their own, such as 33 and 1234, become 1.
  const Case cases[] = {
      {.error = 0, .code = 0},   {.error = 2, .code = 3},
      {.error = 3, .code = 4},   {.error = 3, .missingDrive = true, .code = 21},
      {.error = 15, .code = 21}, {.error = 4, .code = 8},
      {.error = 5, .code = 12},  {.error = 5, .readOnlyWrite = true, .code = 13},
      {.error = 21, .code = 20}, {.error = 32, .code = 5},
      {.error = 51, .code = 19}, {.error = 53, .code = 19},
      {.error = 64, .code = 19}, {.error = 65, .code = 19},
      {.error = 67, .code = 19}, {.error = 1203, .code = 19},
      {.error = 80, .code = 10}, {.error = 87, .code = 9},
      {.error = 123, .code = 2}, {.error = 1234, .code = 1},
      {.error = 33, .code = 1},
  };
  for (const Case& c : cases) {
    OpenFailureFacts facts;
    facts.pathHasMissingDrive = c.missingDrive;
    facts.writeAskedOnReadOnlyFile = c.readOnlyWrite;
    EXPECT_EQ(FileErrorFromSystemError(c.error, facts), c.code) << c.error;
  }
}

TEST(WininitText, RenameLines) {
  struct Case {
    const char* before;
    const char* after;
  };
  // The same line is added to each text. An empty text gets no leading break, and the two [boot]
  // rows end up equal because a break is added just where it is lacking. A new section gets no
  // break after its last line.
  const Case cases[] = {
      {"", "[rename]\r\nNUL=C:\\A.TMP"},
      {"[boot]\r\nx=1", "[boot]\r\nx=1\r\n[rename]\r\nNUL=C:\\A.TMP"},
      {"[boot]\r\nx=1\r\n", "[boot]\r\nx=1\r\n[rename]\r\nNUL=C:\\A.TMP"},
      // The newest line comes first, directly under the header, whatever its case.
      {"[Rename]\r\nC:\\B=C:\\C", "[Rename]\r\nNUL=C:\\A.TMP\r\nC:\\B=C:\\C"},
      // A "[rename]" that does not start a line is no header.
      {"x=[rename]", "x=[rename]\r\n[rename]\r\nNUL=C:\\A.TMP"},
  };
  for (const Case& c : cases) {
    String text(c.before);
    AddWininitRenameLine(text, "NUL", "C:\\A.TMP");
    EXPECT_STREQ(text.c_str(), c.after) << c.before;
  }
}

// The context is an array of names that must end in a null pointer, since that is what stops the
// loop. Returning true means the name is taken.
bool TakenInList(void* context, const String& nameW) {
  for (const wchar_t* const* p = static_cast<const wchar_t* const*>(context); *p; ++p)
    if (WideFromUtf16(nameW) == *p) return true;
  return false;
}

// The naming functions work on UTF-16, while wchar_t is wider on some platforms, so the path is
// converted both ways.
std::wstring Numbered(const wchar_t* path, int n, bool renumber) {
  return WideFromUtf16(NumberedName(Utf16FromWide(path), n, renumber));
}

TEST(UniqueName, Numbering) {
  EXPECT_EQ(Numbered(L"C:\\d\\a.txt", 2, false), L"C:\\d\\a(2).txt");
  EXPECT_EQ(Numbered(L"C:\\d\\a", 3, false), L"C:\\d\\a(3)");
  // A dot in a folder name starts no extension. Taking the last dot of the whole path would give
  // C:\d(3).x\a.
  EXPECT_EQ(Numbered(L"C:\\d.x\\a", 3, false), L"C:\\d.x\\a(3)");
  // Renumbering replaces an existing "(2)"; without it, the new number goes behind the old one.
  // Empty brackets hold no number, so they stay and "(3)" is added.
  EXPECT_EQ(Numbered(L"a(2).txt", 3, true), L"a(3).txt");
  EXPECT_EQ(Numbered(L"a(2).txt", 3, false), L"a(2)(3).txt");
  EXPECT_EQ(Numbered(L"a().txt", 3, true), L"a()(3).txt");
  // Every digit of the number, in order, and its sign.
  EXPECT_EQ(Numbered(L"a.txt", 0, false), L"a(0).txt");
  EXPECT_EQ(Numbered(L"a.txt", 1234567890, false), L"a(1234567890).txt");
  EXPECT_EQ(Numbered(L"a.txt", -7, false), L"a(-7).txt");
  // The smallest 32-bit number has no positive counterpart, so code that negates it in 32 bits to
  // print the digits would overflow.
  EXPECT_EQ(Numbered(L"a.txt", INT32_MIN, false), L"a(-2147483648).txt");
  // Letters beyond ASCII stay as they are.
  EXPECT_EQ(Numbered(L"C:\\\u0416\\\u03A9.txt", 2, false), L"C:\\\u0416\\\u03A9(2).txt");
  // Counting from 2, a(2).txt and a(3).txt are taken, so 4 is the first free number. The plain
  // a.txt is not in the list, yet the result is still numbered.
  const wchar_t* taken[] = {L"a(2).txt", L"a(3).txt", nullptr};
  EXPECT_EQ(WideFromUtf16(UniqueNumberedName(Utf16FromWide(L"a.txt"), 2, false, TakenInList, taken)), L"a(4).txt");
}

TEST(RestartRoutes, DelayedMoveWininitOrFailure) {
  struct Case {
    bool windows9x = false, delayedMoveDone = false, wininitExists = false;
    RestartRoute route;
  };
  // The rows fix an order of precedence: a completed delayed move wins even if wininit exists, and
  // wininit is the fallback when that move failed. On 9x the route is the same whether wininit
  // exists or not.
  const Case cases[] = {
      {.windows9x = true, .route = RestartRoute::kWininit},  // 95/98/ME always write wininit.ini
      {.windows9x = true, .wininitExists = true, .route = RestartRoute::kWininit},
      {.delayedMoveDone = true, .route = RestartRoute::kDelayedMove},
      {.delayedMoveDone = true, .wininitExists = true, .route = RestartRoute::kDelayedMove},
      {.wininitExists = true, .route = RestartRoute::kWininit},  // fallback where wininit.exe remains
      {.route = RestartRoute::kFail},                            // the delayed move's error is reported
  };
  for (const Case& c : cases) {
    RestartFacts facts;
    facts.windows9x = c.windows9x;
    facts.delayedMoveDone = c.delayedMoveDone;
    facts.wininitExists = c.wininitExists;
    EXPECT_EQ(ChooseRestartRoute(facts), c.route) << c.windows9x << c.delayedMoveDone << c.wininitExists;
  }
}

TEST(Drives, KindBits) {
  // Bit 0 is set for each known kind and the others tell them apart: 0x5 is 1 + 4 and 0x3 is 1 +
  // 2. A CD-ROM, 0xD = 1 + 4 + 8, also carries the removable bit. Unknown and rootless drives both
  // give 0.
  EXPECT_EQ(DriveKindFromSystemType(2), 0x5u);   // removable
  EXPECT_EQ(DriveKindFromSystemType(3), 0x3u);   // fixed
  EXPECT_EQ(DriveKindFromSystemType(4), 0x21u);  // network
  EXPECT_EQ(DriveKindFromSystemType(5), 0xDu);   // CD-ROM
  EXPECT_EQ(DriveKindFromSystemType(6), 0x11u);  // RAM disk
  EXPECT_EQ(DriveKindFromSystemType(0), 0u);     // unknown
  EXPECT_EQ(DriveKindFromSystemType(1), 0u);     // no root directory
}

}  // namespace
}  // namespace tv
