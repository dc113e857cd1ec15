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

namespace tv {
namespace {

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
  static_assert(sizeof(expected) / sizeof(expected[0]) == 22);
  for (int code = 0; code < 22; ++code) {
    EXPECT_STREQ(FileErrorText(code), expected[code]) << code;
    std::wstring wide = FileErrorTextWide(code);
    EXPECT_EQ(std::string(wide.begin(), wide.end()), expected[code]) << code;
  }
  EXPECT_STREQ(FileErrorText(22), "An unknown error occurred.");
  EXPECT_STREQ(FileErrorText(-1), "An unknown error occurred.");
}

TEST(FileErrorTable, SystemErrorMapping) {
  struct Case {
    uint32_t error;
    bool missingDrive;
    bool readOnlyWrite;
    int code;
  };
  const Case cases[] = {
      {0, false, false, 0},      {2, false, false, 3},    {3, false, false, 4},   {3, true, false, 21},
      {15, false, false, 21},    {4, false, false, 8},    {5, false, false, 12},  {5, false, true, 13},
      {21, false, false, 20},    {32, false, false, 5},   {51, false, false, 19}, {53, false, false, 19},
      {64, false, false, 19},    {65, false, false, 19},  {67, false, false, 19}, {1203, false, false, 19},
      {80, false, false, 10},    {87, false, false, 9},   {123, false, false, 2}, {1234, false, false, 1},
      {33, false, false, 1},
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

bool TakenInList(void* context, const std::wstring& name) {
  for (const wchar_t* const* p = static_cast<const wchar_t* const*>(context); *p; ++p)
    if (name == *p) return true;
  return false;
}

TEST(UniqueName, Numbering) {
  EXPECT_EQ(NumberedName(L"C:\\d\\a.txt", 2, false), L"C:\\d\\a(2).txt");
  EXPECT_EQ(NumberedName(L"C:\\d\\a", 3, false), L"C:\\d\\a(3)");
  EXPECT_EQ(NumberedName(L"C:\\d.x\\a", 3, false), L"C:\\d.x\\a(3)");
  EXPECT_EQ(NumberedName(L"a(2).txt", 3, true), L"a(3).txt");
  EXPECT_EQ(NumberedName(L"a(2).txt", 3, false), L"a(2)(3).txt");
  EXPECT_EQ(NumberedName(L"a().txt", 3, true), L"a()(3).txt");
  // Every digit of the number, in order, and its sign.
  EXPECT_EQ(NumberedName(L"a.txt", 0, false), L"a(0).txt");
  EXPECT_EQ(NumberedName(L"a.txt", 1234567890, false), L"a(1234567890).txt");
  EXPECT_EQ(NumberedName(L"a.txt", -7, false), L"a(-7).txt");
  EXPECT_EQ(NumberedName(L"a.txt", INT32_MIN, false), L"a(-2147483648).txt");
  const wchar_t* taken[] = {L"a(2).txt", L"a(3).txt", nullptr};
  EXPECT_EQ(UniqueNumberedName(L"a.txt", 2, false, TakenInList, taken), L"a(4).txt");
}

TEST(RestartRoutes, DelayedMoveWininitOrFailure) {
  struct Case {
    bool windows9x, delayedMoveDone, wininitExists;
    RestartRoute route;
  };
  const Case cases[] = {
      {true, false, false, RestartRoute::kWininit},   // 95/98/ME always write wininit.ini
      {true, false, true, RestartRoute::kWininit},
      {false, true, false, RestartRoute::kDelayedMove},
      {false, true, true, RestartRoute::kDelayedMove},
      {false, false, true, RestartRoute::kWininit},   // fallback where wininit.exe remains
      {false, false, false, RestartRoute::kFail},     // the delayed move's error is reported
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
