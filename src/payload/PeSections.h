// Finding the payload section in the engine's own PE file, and the engine image: the same
// file without that section, from which the uninstaller is written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "payload/ByteSource.h"
#include "payload/PayloadFormat.h"

namespace tv {

// Where the ".setup" section lies, as its section table entry gives it.
struct PayloadSection {
  uint32_t peHeaderOffset = 0;
  uint16_t sectionCount = 0;  // as read, before any patching
  uint32_t sectionTableOffset = 0;
  uint32_t entryIndex = 0;  // index of the ".setup" entry in the table
  uint32_t virtualAddress = 0;
  uint32_t rawSize = 0;
  uint32_t rawDataOffset = 0;
  // File offset where the payload ends when it runs on past the raw data (an archive kept
  // in the file follows the section, so the system's loader never reads it into memory);
  // 0 when the payload ends inside the raw data.
  uint64_t payloadEnd = 0;
};

enum class SectionLookup {
  kFound,
  kNoInstallationData,  // no ".setup" entry: show kNoInstallationDataText, no code
  kCorrupt,             // code says which check failed
};

struct SectionLookupResult {
  SectionLookup status = SectionLookup::kCorrupt;
  CorruptionCode code = CorruptionCode::kNone;
};

// Walks the section table of file (checks 43, 44, 9 and 10).
SectionLookupResult LocatePayloadSection(const ByteSource& file, PayloadSection& section);

struct EngineImageRequest {
  uint32_t productOptions = 0;
  bool checkEngine = false;     // the script's engine-check option
  uint32_t engineChecksum = 0;  // header field 6
};

// Bytes that BuildEngineImage needs in its buffer for this file and these options: the
// bytes before the section, plus, with kKeepAfterSection, those after it.
uint64_t EngineImageBufferSize(const ByteSource& file, const PayloadSection& section, uint32_t productOptions);

struct EngineImage {
  size_t length = 0;  // bytes of the buffer that hold the image (0 when it is not kept)
  uint64_t size = 0;  // the engine image size: the image length, or the whole file's size
};

// Reads, checks and (with kKeepAfterSection) patches the engine image into buffer, which must
// hold EngineImageBufferSize bytes. Returns kNone, or 35, 40 or 42. Without
// kKeepAfterSection the buffer is only used for the engine check and the image is the file.
CorruptionCode BuildEngineImage(const ByteSource& file, const PayloadSection& section,
                                const EngineImageRequest& request, uint8_t* buffer, size_t capacity,
                                EngineImage& image);

// Removes the section's entry from the headers of an image that holds the file without the
// section's raw data: section count, initialised-data and image sizes, the table itself and
// the raw-data offsets of the entries that moved. False when the headers do not lie inside
// the image.
bool PatchEngineImage(uint8_t* image, size_t size, const PayloadSection& section);

}  // namespace tv
