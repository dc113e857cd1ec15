// The payload header (fields 1 to 12 of PayloadFormat.h): decoding with every check, in
// field order, and encoding for the builder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "payload/ByteSink.h"
#include "payload/PayloadFormat.h"

namespace tv {

struct PayloadHeader {
  uint32_t magic = kPayloadMagic;
  const char* engineVersion = nullptr;  // in place in the payload; NUL-terminated
  size_t engineVersionLength = 0;
  uint32_t productOptions = 0;
  int32_t scriptPackedSize = 0;
  uint32_t scriptChecksum = 0;
  uint32_t engineChecksum = 0;
  int32_t payloadSize = 0;
  int32_t recordCount = 0;
  int32_t archiveSize = 0;
  uint32_t archiveChecksum = 0;
  const uint8_t* sizeList = nullptr;  // recordCount little-endian int32, in place
  uint8_t cipherKey[kCipherKeySize] = {};
  bool enciphered = false;  // productOptions has kEnciphered; cipherKey is valid
  // Offsets from the first byte of the payload.
  size_t scriptOffset = 0;   // field 13
  size_t archiveOffset = 0;  // field 14: scriptOffset + scriptPackedSize
};

// Entry i of the size list (i below recordCount).
int32_t SizeListEntry(const PayloadHeader& header, size_t i);

enum class HeaderStatus {
  kOk,
  kVersionMismatch,  // show kVersionMismatchFormat with header.engineVersion
  kCorrupt,
};

struct HeaderResult {
  HeaderStatus status = HeaderStatus::kCorrupt;
  CorruptionCode code = CorruptionCode::kNone;
};

// Reads fields 1 to 12 from the payload's bytes, checking each as it is read; the first
// failing field ends the decoding. A field cut off by the end of the range fails with the
// code of the check it belongs to (fields without one: of the next field that has one; the
// version text: the magic's),
// and a script block that does not fit in the range is a bad script packed size.
HeaderResult DecodePayloadHeader(const uint8_t* data, size_t size, PayloadHeader& header);

// The values the builder writes; the size list comes separately.
struct PayloadHeaderFields {
  uint32_t productOptions = 0;
  int32_t scriptPackedSize = 0;
  uint32_t scriptChecksum = 0;
  uint32_t engineChecksum = 0;
  int32_t payloadSize = 0;
  int32_t archiveSize = 0;
  uint32_t archiveChecksum = 0;
  const uint8_t* cipherKey = nullptr;  // written when productOptions has kEnciphered
};

// Writes fields 1 to 12; the record count is the size list's length.
void EncodePayloadHeader(const PayloadHeaderFields& fields, std::span<const int32_t> sizeList, ByteSink& sink);

// Bytes fields 1 to 12 take for this many records.
size_t PayloadHeaderSize(size_t recordCount, bool enciphered);

}  // namespace tv
