// The conditional deletions of the installation script: files matched by a
// specification, deleted during the installation or the uninstallation when
// their date or size meets the record's condition.
#pragma once

#include <cstdint>

#include "lib/date/FileStamp.h"
#include "lib/text/String.h"
#include "lib/text/Vector.h"
#include "payload/Settings.h"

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

// The phases RunConditionalDeletions is called in.
inline constexpr int kDeletionPhaseUninstallation = 0;
inline constexpr int kDeletionPhaseInstallation = 1;

inline int8_t DeletionPhaseFlag(int phase) {
  return phase == kDeletionPhaseInstallation ? DeletionFlag::kDuringInstallation : DeletionFlag::kDuringUninstallation;
}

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

struct DeletionHooks {
  // Path variables of a specification (null: the text as it is).
  String (*expand)(const String& text) = nullptr;
  // A corrupt payload (code 65); the engine's corruption report does not
  // return. Null: the record is left alone.
  void (*corrupt)(int code) = nullptr;
};

// Windows: carries out every record whose flags hold the phase's bit, on
// the files its specification (path variables expanded, relative to the
// installation folder) matches. Installing logs each step and reports
// failures to register a restart-time deletion in the failure summary;
// uninstalling removes the records it completed from deletions. Sets script
// option bit 14 (installing) or 45 (uninstalling) when a deletion waits for
// the restart.
void RunConditionalDeletions(int phase, const String& installFolder, Vector<FileDeletion>& deletions,
                             uint64_t& scriptOptions, const DeletionHooks& hooks);

}  // namespace tv
