// The conditional deletions of the installation script: files matched by a
// specification, deleted during the installation or the uninstallation when
// their date or size meets the record's condition.
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "lib/text/Vector.h"
#include "payload/DeletionCondition.h"
#include "payload/Settings.h"
#include "uninstall/ActionLog.h"

namespace tv {

// The phases RunConditionalDeletions is called in.
inline constexpr int kDeletionPhaseUninstallation = 0;
inline constexpr int kDeletionPhaseInstallation = 1;

inline int8_t DeletionPhaseFlag(int phase) {
  return phase == kDeletionPhaseInstallation ? DeletionFlag::kDuringInstallation : DeletionFlag::kDuringUninstallation;
}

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
// failures to register a restart-time deletion in the failure summary of
// actionLog;
// uninstalling removes the records it completed from deletions. Sets script
// option bit 14 (installing) or 45 (uninstalling) when a deletion waits for
// the restart.
void RunConditionalDeletions(int phase, const String& installFolder, Vector<FileDeletion>& deletions,
                             uint64_t& scriptOptions, const DeletionHooks& hooks, ActionLog& actionLog);

}  // namespace tv
