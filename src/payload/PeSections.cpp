#include "payload/PeSections.h"

#include <algorithm>
#include <cstring>

#include "payload/ByteCursor.h"
#include "payload/ByteSink.h"
#include "payload/CertificateTable.h"

namespace tv {

namespace {

bool ReadU16At(const ByteSource& file, uint64_t offset, uint16_t& value) {
  uint8_t b[2];
  if (!file.Read(offset, b, sizeof b)) return false;
  value = LoadU16(b);
  return true;
}

SectionLookupResult Corrupt(CorruptionCode code) { return {SectionLookup::kCorrupt, code}; }

}  // namespace

SectionLookupResult LocatePayloadSection(const ByteSource& file, PayloadSection& section) {
  section = PayloadSection{};
  uint16_t peOffset = 0;
  if (!ReadU16At(file, kPeHeaderOffsetField, peOffset) || peOffset < kMinPeHeaderOffset ||
      peOffset > kMaxPeHeaderOffset) {
    return Corrupt(CorruptionCode::kBadPeHeaderOffset);
  }
  uint16_t count = 0;
  if (!ReadU16At(file, peOffset + kPeSectionCountOffset, count) || count < kMinSectionCount ||
      count > kMaxSectionCount) {
    return Corrupt(CorruptionCode::kBadSectionCount);
  }
  uint16_t optionalSize = 0;
  if (!ReadU16At(file, peOffset + kPeOptionalHeaderSizeOffset, optionalSize)) {
    // The walk below finds no entry in a file this short.
    return {SectionLookup::kNoInstallationData, CorruptionCode::kNone};
  }
  const uint32_t table = peOffset + kPeSectionTableBase + optionalSize;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t entry[kSectionEntrySize];
    // An entry cut off by the end of the file ends the walk like the end of the table.
    if (!file.Read(uint64_t{table} + uint64_t{i} * kSectionEntrySize, entry, sizeof entry)) break;
    char name[kSectionNameSize + 1] = {};
    std::memcpy(name, entry, kSectionNameSize);
    if (std::strcmp(name, kSetupSectionName) != 0) continue;

    section.peHeaderOffset = peOffset;
    section.sectionCount = count;
    section.sectionTableOffset = table;
    section.entryIndex = i;
    section.virtualAddress = LoadU32(entry + kSectionVirtualAddressOffset);
    section.rawSize = LoadU32(entry + kSectionRawSizeOffset);
    section.rawDataOffset = LoadU32(entry + kSectionRawDataOffset);
    if (section.rawDataOffset == 0) return Corrupt(CorruptionCode::kNoRawData);
    // Positioning at or beyond the end of the file leaves nothing to read there.
    if (section.rawDataOffset >= file.Size()) return Corrupt(CorruptionCode::kCannotPositionRawData);
    return {SectionLookup::kFound, CorruptionCode::kNone};
  }
  return {SectionLookup::kNoInstallationData, CorruptionCode::kNone};
}

namespace {

// Where the payload's bytes end in the file: the raw data's end, or later when the
// archive is kept in the file behind the section.
uint64_t PayloadFileEnd(const PayloadSection& section) {
  return std::max<uint64_t>(uint64_t{section.rawDataOffset} + section.rawSize, section.payloadEnd);
}

// Bytes after the payload: what kKeepAfterSection appends to the image.
uint64_t BytesAfterSection(const ByteSource& file, const PayloadSection& section) {
  const uint64_t end = PayloadFileEnd(section);
  return file.Size() > end ? file.Size() - end : 0;
}

}  // namespace

uint64_t EngineImageBufferSize(const ByteSource& file, const PayloadSection& section, uint32_t productOptions) {
  uint64_t size = section.rawDataOffset;
  if (productOptions & ProductOption::kKeepAfterSection) size += BytesAfterSection(file, section);
  return size;
}

CorruptionCode BuildEngineImage(const ByteSource& file, const PayloadSection& section,
                                const EngineImageRequest& request, uint8_t* buffer, size_t capacity,
                                EngineImage& image) {
  image = EngineImage{};
  const size_t prefix = section.rawDataOffset;
  if (capacity < prefix || (prefix && !buffer) || !file.Read(0, buffer, prefix)) {
    return CorruptionCode::kCannotReadEngine;
  }
  if (request.checkEngine && EngineImageChecksum(buffer, prefix, section.peHeaderOffset) != request.engineChecksum) {
    return CorruptionCode::kEngineChecksum;
  }
  if (!(request.productOptions & ProductOption::kKeepAfterSection)) {
    image.length = 0;
    image.size = file.Size();
    return CorruptionCode::kNone;
  }
  const uint64_t extra = BytesAfterSection(file, section);
  if (extra > 0) {
    if (capacity - prefix < extra || !file.Read(PayloadFileEnd(section), buffer + prefix, extra)) {
      return CorruptionCode::kCannotReadAfterSection;
    }
  }
  const size_t length = prefix + static_cast<size_t>(extra);
  // An image too short to hold its own headers cannot be patched into an executable.
  if (!PatchEngineImage(buffer, length, section)) return CorruptionCode::kCannotReadEngine;
  image.length = length;
  image.size = length;
  return CorruptionCode::kNone;
}

bool PatchEngineImage(uint8_t* image, size_t size, const PayloadSection& section) {
  const size_t pe = section.peHeaderOffset;
  const size_t count = section.sectionCount;
  const size_t table = section.sectionTableOffset;
  if (count == 0 || section.entryIndex >= count) return false;
  if (pe + kPeImageSizeOffset + 4 > size || table + count * kSectionEntrySize > size) return false;

  StoreU16(image + pe + kPeSectionCountOffset, static_cast<uint16_t>(count - 1));
  StoreU32(image + pe + kPeInitializedDataOffset, LoadU32(image + pe + kPeInitializedDataOffset) - section.rawSize);
  StoreU32(image + pe + kPeImageSizeOffset, LoadU32(image + pe + kPeImageSizeOffset) - section.rawSize);

  // Each entry from ".setup" on takes the one after it; the last slot takes the 40 bytes
  // that followed the table (zeros in a well-formed engine), or zeros where the image ends.
  for (size_t j = section.entryIndex; j < count; ++j) {
    uint8_t* to = image + table + j * kSectionEntrySize;
    const size_t from = table + (j + 1) * kSectionEntrySize;
    const size_t available = from < size ? size - from : 0;
    const size_t copied = available < kSectionEntrySize ? available : kSectionEntrySize;
    std::memmove(to, image + from, copied);
    std::memset(to + copied, 0, kSectionEntrySize - copied);
    if (j + 1 < count) {
      StoreU32(to + kSectionRawDataOffset, LoadU32(to + kSectionRawDataOffset) - section.rawSize);
    }
  }
  return true;
}

}  // namespace tv
