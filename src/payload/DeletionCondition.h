// The condition of a conditional deletion record: the kinds and flags of a
// FileDeletion and the test of a matched file against it. Portable: the
// engine deletes by it, and the builder checks a record's date before it is
// packed.
#pragma once

#include <cstdint>

#include "lib/date/FileStamp.h"
#include "lib/text/String.h"

namespace tv {

// Condition kinds of a FileDeletion record; any other value deletes always.
namespace DeletionKind {
inline constexpr int8_t kAlways = 0;
inline constexpr int8_t kDateEquals = 1;
inline constexpr int8_t kDateFrom = 2;   // the argument or later
inline constexpr int8_t kDateUntil = 3;  // the argument or earlier
inline constexpr int8_t kSizeEquals = 4;
inline constexpr int8_t kSizeAtLeast = 5;
inline constexpr int8_t kSizeAtMost = 6;
}  // namespace DeletionKind

// Flag bits of a FileDeletion record.
namespace DeletionFlag {
inline constexpr int8_t kOnlyAtRestart = 1;
inline constexpr int8_t kAtRestartOnFailure = 2;
inline constexpr int8_t kDuringInstallation = 4;
inline constexpr int8_t kDuringUninstallation = 8;
}  // namespace DeletionFlag

enum class DeletionTest {
  kDelete,
  kKeep,
  kBadArgument,  // a date condition whose argument is no date: a corrupt payload
};

// The record's condition against the facts of one matched file. Dates are
// compared as the author wrote them (local time); an argument without a time
// compares the dates alone.
DeletionTest TestDeletionCondition(int8_t kind, const String& argument, const FileStamp& fileDate, uint64_t fileSize);

// The payload code of a date condition whose argument is no date.
inline constexpr int kBadDeletionDateCode = 65;

}  // namespace tv
