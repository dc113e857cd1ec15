// A built setup executable read back: its payload section located and its header decoded
// with the engine's own checks, for dump, list, extract and verify.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "payload/PayloadHeader.h"
#include "payload/PeSections.h"
#include "payload/Settings.h"

namespace tv {

// Movable, not copyable: payload and header point into bytes.
struct SetupFile {
  SetupFile() = default;
  SetupFile(SetupFile&&) = default;
  SetupFile& operator=(SetupFile&&) = default;
  SetupFile(const SetupFile&) = delete;
  SetupFile& operator=(const SetupFile&) = delete;

  std::vector<uint8_t> bytes;  // the whole file
  PayloadSection section;
  std::span<const uint8_t> payload;  // the section's raw data as present in the file
  PayloadHeader header;              // points into bytes
};

enum class SetupLoad { kOk, kCannotRead, kNoInstallationData, kVersionMismatch, kCorrupt };

struct SetupLoadResult {
  SetupLoad status = SetupLoad::kCannotRead;
  CorruptionCode code = CorruptionCode::kNone;
  std::string message;  // for the user, with the code and its description when corrupt
};

SetupLoadResult LoadSetupFile(const std::string& path, SetupFile& setup);
// The same over bytes already in memory.
SetupLoadResult ParseSetupBytes(std::vector<uint8_t> bytes, SetupFile& setup);

std::span<const uint8_t> ScriptBlock(const SetupFile& setup);

// The archive's available bytes: in the section (up to the payload size, as far as the file
// holds it), or, for an archive kept in the file, from its start to the end of the file or to
// the certificate table a signer appended right after it.
// Their length differs from the header's archive size exactly when the engine raises 46.
std::span<const uint8_t> ArchiveBytes(const SetupFile& setup, bool archiveInFile);

// Decodes the installation script into settings (ProductOptions included).
CorruptionCode LoadSetupSettings(const SetupFile& setup, Settings& settings);

// "corrupt installer: error code 62 (an archive block's checksum differs)"
std::string CorruptionMessage(CorruptionCode code);

}  // namespace tv
