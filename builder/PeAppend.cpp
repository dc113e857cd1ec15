/*
 * Works out where a payload section fits in a 32-bit engine executable and writes the changed
 * headers. PlanSetupSection checks the engine and computes the offsets and sizes without altering
 * it; EngineWithSection applies such a plan to a copy. The plan must come from a successful call
 * for the same engine bytes, because the second step checks nothing again. Its result ends exactly
 * at the plan's raw data offset, where the payload is to follow.
 */
#include "PeAppend.h"

#include <algorithm>
#include <cstring>

#include "payload/ByteCursor.h"
#include "payload/ByteSink.h"
#include "payload/PayloadFormat.h"

namespace tv {

namespace {

constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint32_t kSectionFlagsInitialisedReadable = 0x40000040u;  // initialised data, readable

// With alignment 0x1000, 0x1234 becomes 0x2000 and 0x2000 stays. The alignment must not be 0;
// callers test it with IsPowerOfTwo first. The 64-bit sum keeps 32-bit header values from
// wrapping.
uint64_t AlignUp(uint64_t value, uint32_t alignment) { return (value + alignment - 1) / alignment * alignment; }

// value - 1 flips the lowest set bit and those below it: 0x200 & 0x1FF is 0, but 0x300 & 0x2FF
// leaves 0x200. Zero is refused separately.
bool IsPowerOfTwo(uint32_t value) { return value && !(value & (value - 1)); }

bool Fail(std::string& error, const std::string& text) {
  error = "engine executable: " + text;
  return false;
}

}  // namespace

bool PlanSetupSection(const std::vector<uint8_t>& engine, uint64_t payloadSize, bool exactRawSize, SectionPlan& plan,
                      std::string& error) {
  plan = SectionPlan{};
  const uint8_t* b = engine.data();
  const size_t size = engine.size();
  if (size < 64 || b[0] != 'M' || b[1] != 'Z') return Fail(error, "not an MZ executable");
  const uint32_t pe = LoadU32(b + kPeHeaderOffsetField);
  if (pe < kMinPeHeaderOffset || pe > kMaxPeHeaderOffset) {
    return Fail(error, "its PE header offset is outside 64 to 4,096, which the engine refuses");
  }
  // The size of headers is the furthest fixed field read below, so this one length check covers
  // the other header fields too. pe is at most 4,096 here, so the sum cannot wrap.
  if (size < pe + kPeHeadersSizeOffset + 4 || std::memcmp(b + pe, "PE\0\0", 4) != 0) {
    return Fail(error, "no PE header");
  }
  const uint16_t count = LoadU16(b + pe + kPeSectionCountOffset);
  const uint16_t optionalSize = LoadU16(b + pe + kPeOptionalHeaderSizeOffset);
  // The magic is the optional header's first field, so it lies at the offset to which the optional
  // header's size is added below to find the section table.
  if (LoadU16(b + pe + kPeSectionTableBase) != kPe32Magic) {
    return Fail(error, "not a 32-bit (PE32) executable");
  }
  if (count + 1u < kMinSectionCount || count + 1u > kMaxSectionCount) {
    return Fail(error, "with the payload section it would have " + std::to_string(count + 1) +
                           " sections; the engine accepts 4 to 99");
  }
  const uint32_t sectionAlignment = LoadU32(b + pe + kPeSectionAlignmentOffset);
  const uint32_t fileAlignment = LoadU32(b + pe + kPeFileAlignmentOffset);
  const uint32_t headersSize = LoadU32(b + pe + kPeHeadersSizeOffset);
  if (!IsPowerOfTwo(sectionAlignment) || !IsPowerOfTwo(fileAlignment) || fileAlignment > sectionAlignment) {
    return Fail(error, "bad section or file alignment");
  }
  const uint64_t table = uint64_t{pe} + kPeSectionTableBase + optionalSize;
  if (table + uint64_t{count} * kSectionEntrySize > size) return Fail(error, "section table cut off");

  // The headers end where the first section's raw data begins, if that is earlier.
  uint64_t headersEnd = std::min<uint64_t>(headersSize, size);
  uint64_t fileEnd = size;
  uint64_t virtualEnd = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = b + table + i * kSectionEntrySize;
    // A section name of 8 characters has no closing zero in the file; the extra byte supplies it
    // for strcmp.
    char name[kSectionNameSize + 1] = {};
    std::memcpy(name, e, kSectionNameSize);
    if (!std::strcmp(name, kSetupSectionName)) {
      return Fail(error, "it already has a .setup section (an installer, not an engine?)");
    }
    const uint32_t va = LoadU32(e + kSectionVirtualAddressOffset);
    const uint32_t vsize = LoadU32(e + kSectionVirtualSizeOffset);
    const uint32_t rawSize = LoadU32(e + kSectionRawSizeOffset);
    const uint32_t rawOffset = LoadU32(e + kSectionRawDataOffset);
    // A section without raw data, such as one for zeroed variables, says nothing about where the
    // headers end.
    if (rawSize && rawOffset) headersEnd = std::min<uint64_t>(headersEnd, rawOffset);
    virtualEnd = std::max<uint64_t>(virtualEnd, AlignUp(uint64_t{va} + std::max(vsize, rawSize), sectionAlignment));
  }
  const uint64_t newEntry = table + uint64_t{count} * kSectionEntrySize;
  // Room for two entries is required, though one is written, and every byte of it must be zero.
  // With the PE header at 0x80, a 224-byte optional header and 4 sections, the new entry starts at
  // 0x218 and the room must reach 0x268.
  const uint64_t roomNeeded = newEntry + 2 * kSectionEntrySize;
  bool slotsFree = roomNeeded <= headersEnd;
  for (uint64_t i = newEntry; slotsFree && i < roomNeeded; ++i) slotsFree = b[i] == 0;
  if (!slotsFree) {
    return Fail(error,
                "no room in its PE headers for one more section entry (relink it with space "
                "for two more 40-byte entries after the section table)");
  }

  const uint32_t imageSize = LoadU32(b + pe + kPeImageSizeOffset);
  // The new section starts past both the stated image size and the end of every existing section,
  // so it overlaps none in memory.
  const uint64_t va = std::max<uint64_t>(AlignUp(imageSize, sectionAlignment), virtualEnd);
  const uint64_t rawOffset = AlignUp(fileEnd, fileAlignment);
  // An image of 0x5000 with alignment 0x1000 and a payload of 0x1234 gives address 0x5000 and raw
  // size 0x2000, or 0x1234 when the exact size is asked for.
  const uint64_t rawSize = exactRawSize ? payloadSize : AlignUp(payloadSize, sectionAlignment);
  // The image grows by exactly the raw size, the amount the engine takes off again when it
  // cuts the section out for the uninstaller, so that the uninstaller's headers are the
  // engine's own.
  const uint64_t imageAdded = va - imageSize + rawSize;
  // These limits make the 32-bit casts below lossless: the file end fits a signed 32-bit number,
  // and the section's address plus raw size is the new image size.
  if (payloadSize == 0 || rawOffset + rawSize > 0x7FFFFFFFu || uint64_t{imageSize} + imageAdded > 0xFFFFFFFFu) {
    return Fail(error, "the payload does not fit in a 32-bit executable");
  }
  plan.peHeaderOffset = pe;
  plan.entryOffset = static_cast<uint32_t>(newEntry);
  plan.rawDataOffset = static_cast<uint32_t>(rawOffset);
  plan.rawSize = static_cast<uint32_t>(rawSize);
  plan.virtualAddress = static_cast<uint32_t>(va);
  plan.virtualSize = static_cast<uint32_t>(payloadSize);
  plan.imageSizeAdded = static_cast<uint32_t>(imageAdded);
  return true;
}

std::vector<uint8_t> EngineWithSection(const std::vector<uint8_t>& engine, const SectionPlan& plan) {
  std::vector<uint8_t> out(engine);
  // The planned offset is never below the engine's size, so this only pads with zeros up to the
  // file alignment. It must precede data(), since growing may move the buffer.
  out.resize(plan.rawDataOffset, 0);
  uint8_t* b = out.data();
  const uint32_t pe = plan.peHeaderOffset;
  StoreU16(b + pe + kPeSectionCountOffset, static_cast<uint16_t>(LoadU16(b + pe + kPeSectionCountOffset) + 1));
  StoreU32(b + pe + kPeInitializedDataOffset, LoadU32(b + pe + kPeInitializedDataOffset) + plan.rawSize);
  StoreU32(b + pe + kPeImageSizeOffset, LoadU32(b + pe + kPeImageSizeOffset) + plan.imageSizeAdded);
  uint8_t* e = b + plan.entryOffset;
  std::memset(e, 0, kSectionEntrySize);
  // The terminator is not copied; the cleared entry already pads the name with zeros.
  std::memcpy(e, kSetupSectionName, sizeof kSetupSectionName - 1);
  StoreU32(e + kSectionVirtualSizeOffset, plan.virtualSize);
  StoreU32(e + kSectionVirtualAddressOffset, plan.virtualAddress);
  StoreU32(e + kSectionRawSizeOffset, plan.rawSize);
  StoreU32(e + kSectionRawDataOffset, plan.rawDataOffset);
  StoreU32(e + kSectionCharacteristicsOffset, kSectionFlagsInitialisedReadable);
  return out;
}

}  // namespace tv
