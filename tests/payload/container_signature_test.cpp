// A signed setup read back: where an archive kept in the file ends when a certificate table
// follows it, and the engine checksum of an image whose security directory a signer filled in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "lib/text/TextHash.h"
#include "payload/ArchiveChecksum.h"
#include "payload/ArchiveReader.h"
#include "payload/ByteCursor.h"
#include "payload/CertificateTable.h"
#include "payload/PayloadFormat.h"
#include "payload/PeSections.h"

namespace tv {
namespace {

// These tests build small PE files in memory and check how a signature at their end affects the
// reading of the archive and the engine checksum. Headers lays down a 0x400-byte header block;
// SignedFile appends an archive, optional filler, a table and trailing bytes, and ReadArchive
// turns the result into one corruption code. The other tests edit the header block directly. The
// offsets below assume the PE32 layout, so the PE32+ case has to shift them by 16.
constexpr uint32_t kPe = 0x80;
constexpr uint32_t kOptional = kPe + 24;
constexpr uint32_t kDirectoryCount = kOptional + 92;
// The security directory is entry 4 of the 8-byte data directories, which start 96 bytes into a
// PE32 optional header: 0x98 + 96 + 32 = 0x118. Its first four bytes hold a file offset, the next
// four a size.
constexpr uint32_t kSecurityEntry = kOptional + 96 + 4 * 8;
constexpr uint32_t kArchiveStart = 0x400;

// Headers of a PE32 file whose archive (kept in the file) starts at kArchiveStart.
std::vector<uint8_t> Headers(uint16_t optionalSize = 0xE0, uint32_t directories = 16) {
  std::vector<uint8_t> file(kArchiveStart, 0);
  file[0] = 'M';
  file[1] = 'Z';
  StoreU32(&file[60], kPe);
  std::memcpy(&file[kPe], "PE\0\0", 4);
  StoreU16(&file[kPe + 20], optionalSize);
  StoreU16(&file[kOptional], 0x10B);
  StoreU32(&file[kDirectoryCount], directories);
  // Varied filler makes a change in the checksummed header bytes visible. It starts after the
  // security entry, which must stay zero so that the block reads as unsigned.
  for (size_t i = kSecurityEntry + 8; i < 0x200; ++i) file[i] = static_cast<uint8_t>(i * 7);
  return file;
}

// What follows the archive, and what the security directory says of it.
struct Tail {
  const char* what;
  size_t archiveSize;
  std::vector<uint8_t> between;  // bytes after the archive, before the table
  size_t tableSize;              // 0: no table
  int64_t tableShift = 0;        // the directory names the table this far from where it lies
  std::vector<uint8_t> after;    // bytes after the table
  uint32_t directories = 16;
  CorruptionCode expected;
};

// The archive comes back through the second parameter because the caller needs its exact bytes for
// the expected size and checksum. The parts are appended in file order, and file.size() is read
// just before the table goes in, so it is the table's true offset.
std::vector<uint8_t> SignedFile(const Tail& t, std::vector<uint8_t>& archive) {
  std::vector<uint8_t> file = Headers(0xE0, t.directories);
  archive.resize(t.archiveSize);
  for (size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<uint8_t>(0xA0 + i);
  file.insert(file.end(), archive.begin(), archive.end());
  file.insert(file.end(), t.between.begin(), t.between.end());
  if (t.tableSize) {
    // The sum is done in signed 64 bits so that a negative shift works: a 24-byte archive puts the
    // table at 0x418, and a shift of -8 stores 0x410. The entry is written even when the header
    // declares too few directories to include it.
    StoreU32(&file[kSecurityEntry], static_cast<uint32_t>(static_cast<int64_t>(file.size()) + t.tableShift));
    StoreU32(&file[kSecurityEntry + 4], static_cast<uint32_t>(t.tableSize));
    file.insert(file.end(), t.tableSize, 0x5C);
  }
  file.insert(file.end(), t.after.begin(), t.after.end());
  return file;
}

// The engine's reading of an archive kept in the file: its end, then the length and
// checksum checks.
CorruptionCode ReadArchive(const std::vector<uint8_t>& file, const std::vector<uint8_t>& archive) {
  const MemoryByteSource bytes(file.data(), file.size());
  // The search starts at the archive's known end, so the result shows whether the bytes after it
  // are accepted as padding and a table or counted as part of the archive.
  const uint64_t end = ArchiveFileEnd(bytes, kPe, kArchiveStart + archive.size());
  MemoryArchiveSource source(file.data(), file.size());
  ArchiveFacts facts;
  facts.archiveSize = static_cast<int32_t>(archive.size());
  // Size and checksum come from the archive itself, so a mismatch can only come from where the end
  // was found.
  facts.archiveChecksum = PayloadChecksum(archive.data(), static_cast<int64_t>(archive.size()));
  return CheckArchive(source, ArchiveInFile(static_cast<int64_t>(end), 0, kArchiveStart), facts).code;
}

TEST(SignedSetup, TheArchiveEndsAtACertificateTableThatFollowsIt) {
  const std::vector<uint8_t> z3(3, 0);
  const std::vector<uint8_t> one = {0};
  // A 21-byte archive ends at 0x415, and three zeros bring it to the 8-byte boundary at 0x418.
  // Eight zeros after an aligned archive are more than alignment can need, so they count as a
  // wrong length. With 4 directories the header has entries 0 to 3 only, and the security entry,
  // number 4, does not exist.
  const Tail cases[] = {
      {"unsigned, nothing after the archive", 24, {}, 0, 0, {}, 16, CorruptionCode::kNone},
      {"unsigned, one byte appended", 24, one, 0, 0, {}, 16, CorruptionCode::kArchiveLength},
      {"table right after an aligned archive", 24, {}, 0x40, 0, {}, 16, CorruptionCode::kNone},
      {"zeros to the 8-byte boundary, then the table", 21, z3, 0x40, 0, {}, 16, CorruptionCode::kNone},
      {"table right after an unaligned archive", 21, {}, 0x40, 0, {}, 16, CorruptionCode::kNone},
      {"padding that is not zero", 21, {0, 1, 0}, 0x40, 0, {}, 16, CorruptionCode::kArchiveLength},
      {"eight bytes before the table", 24, std::vector<uint8_t>(8, 0), 0x40, 0, {}, 16, CorruptionCode::kArchiveLength},
      {"something appended after the table",
       24,
       {},
       0x40,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8},
       16,
       CorruptionCode::kArchiveLength},
      {"table that does not reach the end", 24, {}, 0x40, -8, {}, 16, CorruptionCode::kArchiveLength},
      {"directory naming a table inside the archive", 24, {}, 0x40, -16, {}, 16, CorruptionCode::kArchiveLength},
      {"no security directory in the header", 24, {}, 0x40, 0, {}, 4, CorruptionCode::kArchiveLength},
  };
  for (const Tail& t : cases) {
    SCOPED_TRACE(t.what);
    std::vector<uint8_t> archive;
    const std::vector<uint8_t> file = SignedFile(t, archive);
    EXPECT_EQ(ReadArchive(file, archive), t.expected);
  }
}

// One buffer is edited step by step, so the order matters: the PE32 read comes first, then the
// short header, then the change to PE32+.
TEST(SignedSetup, SecurityDirectoryNeedsRoomInTheOptionalHeader) {
  SecurityDirectory directory;
  std::vector<uint8_t> file = Headers();
  StoreU32(&file[kSecurityEntry], 0x1234);
  StoreU32(&file[kSecurityEntry + 4], 0x40);
  const MemoryByteSource full(file.data(), file.size());
  ASSERT_TRUE(ReadSecurityDirectory(full, kPe, directory));
  EXPECT_EQ(directory.entryOffset, kSecurityEntry);
  EXPECT_EQ(directory.tableOffset, 0x1234u);
  EXPECT_EQ(directory.tableSize, 0x40u);
  // The entry ends 96 + 32 + 8 = 136 bytes into the optional header, and this size is 135, one
  // byte too few.
  StoreU16(&file[kPe + 20], 96 + 4 * 8 + 7);  // the entry would run past the optional header
  const MemoryByteSource shortHeader(file.data(), file.size());
  EXPECT_FALSE(ReadSecurityDirectory(shortHeader, kPe, directory));
  // A PE32+ header with 16 directories takes 112 + 16 * 8 = 0xF0 bytes, so the size has to grow
  // along with the magic number.
  StoreU16(&file[kPe + 20], 0xF0);
  StoreU16(&file[kOptional], 0x20B);  // PE32+: the count and the directories 16 bytes later
  StoreU32(&file[kOptional + 108], 16);
  const MemoryByteSource plus(file.data(), file.size());
  ASSERT_TRUE(ReadSecurityDirectory(plus, kPe, directory));
  EXPECT_EQ(directory.entryOffset, kSecurityEntry + 16);
}

TEST(SignedSetup, EngineChecksumIgnoresWhatTheSignerWrites) {
  std::vector<uint8_t> image = Headers();
  // Headers leaves the checksum field and the security entry zero, which is why a plain hash from
  // this offset to the end gives the same sum.
  const size_t start = kPe + kPeEngineChecksumStart;
  const uint32_t unsignedSum = EngineImageChecksum(image.data(), image.size(), kPe);
  // An unsigned image keeps the checksum it always had: every stored setup still passes.
  EXPECT_EQ(unsignedSum, TextHash(image.data() + start, static_cast<int32_t>(image.size() - start)));

  std::vector<uint8_t> signedImage = image;
  StoreU32(&signedImage[kPe + kPeChecksumOffset], 0x0001E0F3);
  StoreU32(&signedImage[kSecurityEntry], 0x19E18);
  StoreU32(&signedImage[kSecurityEntry + 4], 0x5B8);
  EXPECT_EQ(EngineImageChecksum(signedImage.data(), signedImage.size(), kPe), unsignedSum);

  // The offsets are the first byte summed, the bytes directly before and after the 8-byte security
  // entry, and the last byte. They show that the part left out is no wider than the entry.
  for (const size_t changed : {start, size_t{kSecurityEntry - 1}, size_t{kSecurityEntry + 8}, image.size() - 1}) {
    SCOPED_TRACE(changed);
    std::vector<uint8_t> other = signedImage;
    other[changed] ^= 0x01;
    EXPECT_NE(EngineImageChecksum(other.data(), other.size(), kPe), unsignedSum);
  }
}

TEST(SignedSetup, EngineCheckPassesASignedSetupAndCatchesOtherChanges) {
  // Headers, a ".setup" entry, its raw data, then the certificate table at the end.
  std::vector<uint8_t> file = Headers();
  StoreU16(&file[kPe + 6], 4);
  const uint32_t table = kOptional + 0xE0;
  for (uint32_t i = 0; i < 4; ++i) {
    uint8_t* e = &file[table + 40 * i];
    // The section table starts at 0x178, inside the filler from Headers, so each 40-byte entry is
    // cleared before its fields are set.
    std::memset(e, 0, 40);
    std::memcpy(e, i == 3 ? ".setup" : ".text", i == 3 ? 6 : 5);
    StoreU32(e + 16, 0x200);
    // Raw data lies at 0x400, 0x600, 0x800 and 0xA00, which makes ".setup" the last section,
    // ending at 0xC00.
    StoreU32(e + 20, 0x400 + 0x200 * i);
  }
  file.resize(0xC00, 0x33);
  // The sum covers the 0xA00 bytes before the ".setup" data and is taken before the signer's
  // fields are filled in, as it would be when the setup was built.
  const uint32_t checksum = EngineImageChecksum(file.data(), 0xA00, kPe);
  StoreU32(&file[kPe + kPeChecksumOffset], 0xBEEF);
  StoreU32(&file[kSecurityEntry], 0xC00);
  StoreU32(&file[kSecurityEntry + 4], 0x80);
  file.resize(0xC80, 0x5C);

  auto check = [&](const std::vector<uint8_t>& bytes) {
    const MemoryByteSource source(bytes.data(), bytes.size());
    PayloadSection section;
    EXPECT_EQ(LocatePayloadSection(source, section).status, SectionLookup::kFound);
    EngineImageRequest request;
    request.checkEngine = true;
    request.engineChecksum = checksum;
    // The buffer size depends on the section found, so the lookup has to come first.
    std::vector<uint8_t> buffer(static_cast<size_t>(EngineImageBufferSize(source, section, 0)));
    EngineImage image;
    return BuildEngineImage(source, section, request, buffer.data(), buffer.size(), image);
  };
  EXPECT_EQ(check(file), CorruptionCode::kNone);
  std::vector<uint8_t> patched = file;
  // Offset 0x500 lies in the first section's raw data, within the checksummed range and outside
  // the fields a signer writes.
  patched[0x500] ^= 0x01;
  EXPECT_EQ(check(patched), CorruptionCode::kEngineChecksum);
}

}  // namespace
}  // namespace tv
