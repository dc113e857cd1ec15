// The checks of `tolvarine verify` over a setup in memory: every check the engine
// makes on its payload, in the engine's order, with the engine's codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ArchiveCommand.h"
#include "payload/PayloadFormat.h"

namespace tv {

struct VerifyOutcome {
  enum class Status { kOk, kNoInstallationData, kVersionMismatch, kCorrupt, kReadFailed };
  Status status = Status::kCorrupt;
  CorruptionCode code = CorruptionCode::kNone;  // with kCorrupt
  std::string message;                          // for the user, when not kOk
  int64_t files = 0;
  int64_t bytesInFiles = 0;

  bool Ok() const { return status == Status::kOk; }
};

VerifyOutcome VerifySetupBytes(std::vector<uint8_t> bytes);

// The checks after the header and the script: the engine image and the archive
// of a setup opened with OpenLoadedSetup.
VerifyOutcome VerifyOpenedSetup(const OpenedSetup& opened);

}  // namespace tv
