/*
 * Converts between the leading bytes of a payload and a header structure. Decoding runs one cursor
 * forward through the bytes and stops at the first bad field, so later fields are read only once
 * the earlier ones have passed. Encoding writes the same fields in the same order, and the size
 * function adds up their lengths, so a change to the layout has to be made in all three. A decoded
 * header points into the caller's bytes for the version text and the size list, so those bytes
 * must outlive it.
 */
#include "payload/PayloadHeader.h"

#include <cstring>

#include "payload/ByteCursor.h"

namespace tv {

// Does no bounds check of its own. Entries are loaded by bytes because the list need not be
// aligned: after the 7 version bytes it starts at offset 43.
int32_t SizeListEntry(const PayloadHeader& header, size_t i) {
  return static_cast<int32_t>(LoadU32(header.sizeList + 4 * i));
}

namespace {

HeaderResult Corrupt(CorruptionCode code) { return {HeaderStatus::kCorrupt, code}; }

}  // namespace

HeaderResult DecodePayloadHeader(const uint8_t* data, size_t size, PayloadHeader& header) {
  header = PayloadHeader{};
  ByteCursor cursor(data, size);

  if (!cursor.ReadU32(header.magic) || header.magic != kPayloadMagic) {
    return Corrupt(CorruptionCode::kBadMagic);
  }
  if (!cursor.ReadText(header.engineVersion, header.engineVersionLength)) {
    // A version text with no end inside the payload: nothing after it can be found.
    return Corrupt(CorruptionCode::kBadMagic);
  }
  // The lengths are compared first, so memcmp runs only over two texts of equal length.
  if (header.engineVersionLength != sizeof kEngineVersion - 1 ||
      std::memcmp(header.engineVersion, kEngineVersion, header.engineVersionLength) != 0) {
    return {HeaderStatus::kVersionMismatch, CorruptionCode::kNone};
  }
  if (!cursor.ReadU32(header.productOptions)) return Corrupt(CorruptionCode::kBadScriptPackedSize);
  if (!cursor.ReadI32(header.scriptPackedSize) || header.scriptPackedSize < 1 ||
      header.scriptPackedSize > kMaxScriptPackedSize) {
    return Corrupt(CorruptionCode::kBadScriptPackedSize);
  }
  if (!cursor.ReadU32(header.scriptChecksum) || !cursor.ReadU32(header.engineChecksum) ||
      !cursor.ReadI32(header.payloadSize) || header.payloadSize < 0) {
    return Corrupt(CorruptionCode::kNegativePayloadSize);
  }
  if (!cursor.ReadI32(header.recordCount) || header.recordCount < 0) {
    return Corrupt(CorruptionCode::kNegativeRecordCount);
  }
  if (!cursor.ReadI32(header.archiveSize) || header.archiveSize < 0) {
    return Corrupt(CorruptionCode::kNegativeArchiveSize);
  }
  if (!cursor.ReadU32(header.archiveChecksum)) return Corrupt(CorruptionCode::kBadSizeListEntry);
  header.sizeList = cursor.Position();
  // A huge record count costs little, since the loop ends at the first entry the remaining bytes
  // cannot supply.
  for (int32_t i = 0; i < header.recordCount; ++i) {
    int32_t entry = 0;
    if (!cursor.ReadI32(entry) || entry < 0 || entry > kMaxRecordDataSize) {
      return Corrupt(CorruptionCode::kBadSizeListEntry);
    }
  }
  header.enciphered = (header.productOptions & ProductOption::kEnciphered) != 0;
  if (header.enciphered) {
    const uint8_t* key = nullptr;
    if (!cursor.ReadBytes(kCipherKeySize, key)) return Corrupt(CorruptionCode::kBadScriptPackedSize);
    std::memcpy(header.cipherKey, key, kCipherKeySize);
  }
  header.scriptOffset = cursor.Offset();
  // The cast cannot wrap, because the packed size was checked to be at least 1.
  if (cursor.Remaining() < static_cast<size_t>(header.scriptPackedSize)) {
    return Corrupt(CorruptionCode::kBadScriptPackedSize);
  }
  header.archiveOffset = header.scriptOffset + static_cast<size_t>(header.scriptPackedSize);
  return {HeaderStatus::kOk, CorruptionCode::kNone};
}

void EncodePayloadHeader(const PayloadHeaderFields& fields, std::span<const int32_t> sizeList, ByteSink& sink) {
  sink.U32(kPayloadMagic);
  sink.Text(kEngineVersion);
  sink.U32(fields.productOptions);
  sink.I32(fields.scriptPackedSize);
  sink.U32(fields.scriptChecksum);
  sink.U32(fields.engineChecksum);
  sink.I32(fields.payloadSize);
  sink.I32(static_cast<int32_t>(sizeList.size()));
  sink.I32(fields.archiveSize);
  sink.U32(fields.archiveChecksum);
  for (int32_t entry : sizeList) sink.I32(entry);
  if (fields.productOptions & ProductOption::kEnciphered) {
    static const uint8_t kZeroKey[kCipherKeySize] = {};
    sink.Bytes(fields.cipherKey ? fields.cipherKey : kZeroKey, kCipherKeySize);
  }
}

// Three records with a key take 4 + 7 + 32 + 12 + 8 = 63 bytes, which is also the script offset
// decoding finds.
size_t PayloadHeaderSize(size_t recordCount, bool enciphered) {
  // magic, version with NUL, options, packed size, two checksums, payload size, record
  // count, archive size, archive checksum, the size list, the key.
  return 4 + sizeof kEngineVersion + 4 * 8 + 4 * recordCount + (enciphered ? kCipherKeySize : 0);
}

}  // namespace tv
