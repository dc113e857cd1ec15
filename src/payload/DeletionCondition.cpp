/*
 * Decides whether one matched file is deleted or kept under its record's condition. The kind
 * selects a date comparison, a size comparison or no test, and the argument text is read as a date
 * or a number accordingly.
 */
#include "payload/DeletionCondition.h"

#include "lib/date/DateTime.h"

namespace tv {
namespace {

// The default branch is kDateUntil, since the caller passes date kinds alone.
bool DateConditionHolds(int8_t kind, int64_t difference) {
  switch (kind) {
    case DeletionKind::kDateEquals:
      return difference == 0;
    case DeletionKind::kDateFrom:
      return difference >= 0;
    default:
      return difference <= 0;
  }
}

}  // namespace

DeletionTest TestDeletionCondition(int8_t kind, const String& argument, const FileStamp& fileDate, uint64_t fileSize) {
  switch (kind) {
    case DeletionKind::kDateEquals:
    case DeletionKind::kDateFrom:
    case DeletionKind::kDateUntil: {
      DateTime wanted;
      // Parsed before the file's date is looked at, so a bad argument is reported even for a file
      // without a date.
      if (!wanted.ParseDateTime(argument.c_str(), ZoneTarget::kLocal)) return DeletionTest::kBadArgument;
      FileStamp limit = wanted.ToFileStamp();
      FileStamp file = fileDate;
      // With the limit "1 May" and no time, a file of 1 May 14:30 loses its time and counts as
      // equal.
      if (!limit.HasTime()) file.hour = -1, file.minute = 0, file.second = 0;
      if (!file.HasDate()) return DeletionTest::kKeep;
      return DateConditionHolds(kind, CompareFileStamps(file, limit)) ? DeletionTest::kDelete : DeletionTest::kKeep;
    }
    case DeletionKind::kSizeEquals:
    case DeletionKind::kSizeAtLeast:
    case DeletionKind::kSizeAtMost: {
      const int64_t wanted = argument.Int64At(0);
      const int64_t size = static_cast<int64_t>(fileSize);
      const bool holds = kind == DeletionKind::kSizeEquals    ? size == wanted
                         : kind == DeletionKind::kSizeAtLeast ? size >= wanted
                                                              : size <= wanted;
      return holds ? DeletionTest::kDelete : DeletionTest::kKeep;
    }
    default:
      return DeletionTest::kDelete;
  }
}

}  // namespace tv
