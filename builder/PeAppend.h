// Adding the ".setup" section to a copy of the engine executable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// Where the new section goes and how big it is.
struct SectionPlan {
  uint32_t peHeaderOffset = 0;
  uint32_t entryOffset = 0;    // file offset of the new section table entry
  uint32_t rawDataOffset = 0;  // the engine's bytes, padded to the file alignment, end here
  uint32_t rawSize = 0;        // bytes of raw data in the file
  uint32_t virtualAddress = 0;
  uint32_t virtualSize = 0;
  uint32_t imageSizeAdded = 0;  // added to the size of image
};

// Checks that engine is a 32-bit PE executable without a ".setup" section and with room in
// its headers for one more section entry (plus the zero entry that ends the table, which
// the uninstaller's copy of the headers takes back), and lays out a section of payloadSize
// bytes after everything in the file. With exactRawSize the raw data is exactly the
// payload, so that the file ends with it (the archive kept in the file runs to the end);
// otherwise the raw size is padded to the section alignment, which keeps the uninstaller
// made from the file without the section identical to the engine.
bool PlanSetupSection(const std::vector<uint8_t>& engine, uint64_t payloadSize, bool exactRawSize, SectionPlan& plan,
                      std::string& error);

// The engine's bytes up to plan.rawDataOffset with its headers fixed up for the section:
// section count, size of initialised data, size of image and the new entry.
std::vector<uint8_t> EngineWithSection(const std::vector<uint8_t>& engine, const SectionPlan& plan);

// Zero bytes that pad the payload to the plan's raw size.
inline size_t SectionPadding(const SectionPlan& plan, size_t payloadSize) {
  return plan.rawSize > payloadSize ? plan.rawSize - payloadSize : 0;
}

}  // namespace tv
