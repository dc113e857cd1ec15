// The builder appends the payload as one more section, so the engine it is
// given must have room for one more entry in its section table, and must be
// the stripped, static GUI program the payload checksum and the installer's
// users rely on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/Paths.h"

namespace {

std::vector<uint8_t> ReadEngine() {
  std::ifstream in(tvtest::HostPath(TV_ENGINE_EXE), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return U16(b, at) | (static_cast<uint32_t>(U16(b, at + 2)) << 16);
}

struct Headers {
  uint32_t pe = 0;
  uint32_t sectionCount = 0;
  uint32_t optionalSize = 0;
  uint32_t tableEnd = 0;
  uint32_t sizeOfHeaders = 0;
};

Headers ReadHeaders(const std::vector<uint8_t>& b) {
  Headers h;
  h.pe = U32(b, 60);
  h.sectionCount = U16(b, h.pe + 6);
  h.optionalSize = U16(b, h.pe + 20);
  h.tableEnd = h.pe + 24 + h.optionalSize + 40 * h.sectionCount;
  h.sizeOfHeaders = U32(b, h.pe + 24 + 60);
  return h;
}

// File offset of a relative virtual address, through the section table.
size_t FileOffset(const std::vector<uint8_t>& b, const Headers& h, uint32_t rva) {
  const uint32_t table = h.pe + 24 + h.optionalSize;
  for (uint32_t i = 0; i < h.sectionCount; ++i) {
    const uint32_t entry = table + 40 * i;
    const uint32_t va = U32(b, entry + 12), rawSize = U32(b, entry + 16), raw = U32(b, entry + 20);
    if (rva >= va && rva < va + rawSize) return raw + (rva - va);
  }
  return 0;
}

std::vector<std::string> ImportedLibraries(const std::vector<uint8_t>& b, const Headers& h) {
  std::vector<std::string> names;
  const uint32_t importRva = U32(b, h.pe + 24 + 104);  // data directory 1
  size_t descriptor = FileOffset(b, h, importRva);
  if (!descriptor) return names;
  for (; descriptor + 20 <= b.size(); descriptor += 20) {
    const uint32_t nameRva = U32(b, descriptor + 12);
    if (!nameRva) break;
    const size_t at = FileOffset(b, h, nameRva);
    if (!at) break;
    names.emplace_back(reinterpret_cast<const char*>(&b[at]));
  }
  return names;
}

// The builder writes the payload's entry into the first free slot; the
// uninstaller's patched copy moves the entries after ".setup" down and takes
// the zero slot after them back, so two zero slots keep that copy identical
// to the engine.
constexpr uint32_t kFreeSlots = 2;

TEST(EngineImage, HeadersHaveRoomForOneMoreSection) {
  const std::vector<uint8_t> file = ReadEngine();
  ASSERT_GT(file.size(), 1024u);
  const Headers h = ReadHeaders(file);
  ASSERT_EQ(std::memcmp(&file[h.pe], "PE\0\0", 4), 0);
  ASSERT_LE(h.tableEnd, file.size());
  EXPECT_GE(h.sizeOfHeaders, h.tableEnd + 40 * kFreeSlots)
      << "section table ends at " << h.tableEnd << ", headers at " << h.sizeOfHeaders;
  // The slots are empty, so writing the new entry loses nothing.
  for (uint32_t i = h.tableEnd; i < h.tableEnd + 40 * kFreeSlots; ++i) EXPECT_EQ(file[i], 0) << "byte " << i;
  // The payload locator refuses section counts outside 4 to 99 once the
  // payload's entry is added.
  EXPECT_GE(h.sectionCount + 1, 4u);
  EXPECT_LE(h.sectionCount + 1, 99u);
}

TEST(EngineImage, IsStrippedStaticGuiProgram) {
  const std::vector<uint8_t> file = ReadEngine();
  const Headers h = ReadHeaders(file);
  const uint32_t optional = h.pe + 24;
  EXPECT_EQ(U16(file, optional), 0x10Bu) << "32-bit optional header";
  EXPECT_EQ(U16(file, optional + 68), 2u) << "Windows GUI subsystem";
  // No COFF symbol table left behind.
  EXPECT_EQ(U32(file, h.pe + 12), 0u);
  EXPECT_EQ(U32(file, h.pe + 16), 0u);
  // Nothing of the compiler's run-time is needed beside the engine: every
  // imported library is one of the system's.
  const std::vector<std::string> imports = ImportedLibraries(file, h);
  EXPECT_FALSE(imports.empty());
  for (const std::string& dll : imports) {
    EXPECT_EQ(dll.find("lib"), std::string::npos) << dll;
    EXPECT_EQ(dll.find("LIB"), std::string::npos) << dll;
  }
}

}  // namespace
