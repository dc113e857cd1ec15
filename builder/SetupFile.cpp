/*
 * Reads a built setup back into a SetupFile and hands out views of its parts. LoadSetupFile reads
 * the file and gives the bytes to ParseSetupBytes, which stores them, locates the payload section
 * and decodes the header; each step needs what the one before it stored. ScriptBlock, ArchiveBytes
 * and LoadSetupSettings take their offsets and sizes from that header, so they need a setup whose
 * parse ended with kOk. The spans handed out point into setup.bytes and must not outlive it.
 */
#include "SetupFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "PayloadParts.h"
#include "payload/ByteSource.h"
#include "payload/CertificateTable.h"
#include "payload/Corruption.h"

namespace tv {

// A code whose description is null gives the number alone, without empty parentheses.
std::string CorruptionMessage(CorruptionCode code) {
  const char* description = CorruptionDescription(code);
  return "corrupt installer: error code " + std::to_string(ToInt(code)) +
         (description ? std::string(" (") + description + ")" : std::string());
}

SetupLoadResult LoadSetupFile(const std::string& path, SetupFile& setup) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {SetupLoad::kCannotRead, CorruptionCode::kNone, "cannot open " + path};
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {SetupLoad::kCannotRead, CorruptionCode::kNone, "cannot read " + path};
  SetupLoadResult result = ParseSetupBytes(std::move(bytes), setup);
  // ParseSetupBytes knows no path, so it is added here; the two failures above already name it.
  if (result.status != SetupLoad::kOk) result.message = path + ": " + result.message;
  return result;
}

SetupLoadResult ParseSetupBytes(std::vector<uint8_t> bytes, SetupFile& setup) {
  // Clears what an earlier parse left, so that a failure below cannot leave an old section or
  // header beside new bytes.
  setup = SetupFile{};
  setup.bytes = std::move(bytes);
  MemoryByteSource source(setup.bytes.data(), setup.bytes.size());
  const SectionLookupResult lookup = LocatePayloadSection(source, setup.section);
  if (lookup.status == SectionLookup::kNoInstallationData) {
    return {SetupLoad::kNoInstallationData, CorruptionCode::kNone, "no installation data (no .setup section)"};
  }
  if (lookup.status == SectionLookup::kCorrupt) {
    return {SetupLoad::kCorrupt, lookup.code, CorruptionMessage(lookup.code)};
  }
  const size_t start = setup.section.rawDataOffset;
  // A truncated file can hold less than the section declares, so the view stops at the end of the
  // file: with rawSize 1000, start 400 and 900 bytes in the file, available is 500. The
  // subtraction is unsigned and relies on start lying within the file.
  const size_t available = std::min<uint64_t>(setup.section.rawSize, setup.bytes.size() - start);
  setup.payload = std::span<const uint8_t>(setup.bytes.data() + start, available);
  const HeaderResult header = DecodePayloadHeader(setup.payload.data(), setup.payload.size(), setup.header);
  if (header.status == HeaderStatus::kVersionMismatch) {
    return {SetupLoad::kVersionMismatch, CorruptionCode::kNone,
            "built for engine version " + std::string(setup.header.engineVersion, setup.header.engineVersionLength) +
                ", not " + kEngineVersion};
  }
  if (header.status == HeaderStatus::kCorrupt) {
    return {SetupLoad::kCorrupt, header.code, CorruptionMessage(header.code)};
  }
  return {SetupLoad::kOk, CorruptionCode::kNone, ""};
}

std::span<const uint8_t> ScriptBlock(const SetupFile& setup) {
  return setup.payload.subspan(setup.header.scriptOffset, static_cast<size_t>(setup.header.scriptPackedSize));
}

std::span<const uint8_t> ArchiveBytes(const SetupFile& setup, bool archiveInFile) {
  const size_t offset = setup.header.archiveOffset;
  if (archiveInFile) {
    // An archive kept in the file is not bounded by the section's raw data, so its position is
    // counted in the whole file and not in payload.
    const size_t position = setup.section.rawDataOffset + offset;
    if (position > setup.bytes.size()) return {};
    const MemoryByteSource file(setup.bytes.data(), setup.bytes.size());
    const size_t end =
        static_cast<size_t>(ArchiveFileEnd(file, setup.section.peHeaderOffset,
                                           uint64_t{position} + static_cast<uint64_t>(setup.header.archiveSize)));
    return std::span<const uint8_t>(setup.bytes.data() + position, end - position);
  }
  // Both payloadSize and archiveOffset count from the start of the section. With payloadSize 900,
  // offset 300 and only 800 bytes present, end is 800 and the view holds 500 bytes.
  const size_t end = std::min<size_t>(static_cast<size_t>(setup.header.payloadSize), setup.payload.size());
  if (end < offset) return {};
  return setup.payload.subspan(offset, end - offset);
}

CorruptionCode LoadSetupSettings(const SetupFile& setup, Settings& settings) {
  const std::span<const uint8_t> block = ScriptBlock(setup);
  CorruptionCode code = ReadScriptBlock(block.data(), block.size(), setup.header.scriptChecksum,
                                        setup.header.productOptions,
                                        setup.header.enciphered ? setup.header.cipherKey : nullptr, settings);
  // The options come from the header and not from the script block, so they are set after the
  // read, and also when the read failed.
  settings.ProductOptions = setup.header.productOptions;
  return code;
}

}  // namespace tv
