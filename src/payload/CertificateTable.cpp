/*
 * Finds the PE security directory and uses it to keep a signature apart from the archive and the
 * image checksum. ReadSecurityDirectory goes from the PE header to the directory entry, and the
 * other two functions start from its result. ArchiveFileEnd decides whether the bytes after the
 * archive are a certificate table, falling back to the file size when they do not fit;
 * EngineImageChecksum sums the image as if the entry were zero.
 */
#include "payload/CertificateTable.h"

#include <algorithm>

#include "payload/ArchiveChecksum.h"
#include "payload/ByteCursor.h"
#include "payload/PayloadFormat.h"

namespace tv {

namespace {

constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
// Offsets inside the optional header: the count of data directories and the first entry.
constexpr uint32_t kPe32DirectoryCount = 92;
constexpr uint32_t kPe32Directories = 96;
constexpr uint32_t kPe32PlusDirectoryCount = 108;
constexpr uint32_t kPe32PlusDirectories = 112;
constexpr uint32_t kSecurityDirectoryIndex = 4;

bool ReadU16(const ByteSource& file, uint64_t offset, uint16_t& value) {
  uint8_t b[2];
  if (!file.Read(offset, b, sizeof b)) return false;
  value = LoadU16(b);
  return true;
}

bool ReadU32(const ByteSource& file, uint64_t offset, uint32_t& value) {
  uint8_t b[4];
  if (!file.Read(offset, b, sizeof b)) return false;
  value = LoadU32(b);
  return true;
}

// An empty range counts as zero, a failed read as not zero.
bool AllZero(const ByteSource& file, uint64_t from, uint64_t to) {
  for (uint64_t at = from; at < to; ++at) {
    uint8_t b = 0;
    if (!file.Read(at, &b, 1) || b != 0) return false;
  }
  return true;
}

}  // namespace

bool ReadSecurityDirectory(const ByteSource& file, uint32_t peHeaderOffset, SecurityDirectory& directory) {
  directory = SecurityDirectory{};
  const uint64_t optional = uint64_t{peHeaderOffset} + kPeSectionTableBase;
  uint16_t optionalSize = 0;
  uint16_t magic = 0;
  if (!ReadU16(file, uint64_t{peHeaderOffset} + kPeOptionalHeaderSizeOffset, optionalSize) ||
      !ReadU16(file, optional, magic)) {
    return false;
  }
  uint32_t countAt = 0;
  uint32_t directoriesAt = 0;
  if (magic == kPe32Magic) {
    countAt = kPe32DirectoryCount;
    directoriesAt = kPe32Directories;
  } else if (magic == kPe32PlusMagic) {
    countAt = kPe32PlusDirectoryCount;
    directoriesAt = kPe32PlusDirectories;
  } else {
    return false;
  }
  // With 8-byte entries this is 96 + 4 * 8 = 128 for PE32 and 112 + 4 * 8 = 144 for PE32+.
  const uint32_t entryAt = directoriesAt + kSecurityDirectoryIndex * kDataDirectoryEntrySize;
  uint32_t count = 0;
  // The entry must lie inside the optional header and be among the directories it counts, so index
  // 4 needs a count of at least 5.
  if (optionalSize < entryAt + kDataDirectoryEntrySize || !ReadU32(file, optional + countAt, count) ||
      count <= kSecurityDirectoryIndex) {
    return false;
  }
  // Filled aside so that a failed read leaves the caller's directory zeroed.
  SecurityDirectory read;
  read.entryOffset = optional + entryAt;
  if (!ReadU32(file, read.entryOffset, read.tableOffset) || !ReadU32(file, read.entryOffset + 4, read.tableSize)) {
    return false;
  }
  directory = read;
  return true;
}

uint64_t ArchiveFileEnd(const ByteSource& file, uint32_t peHeaderOffset, uint64_t archiveEnd) {
  const uint64_t fileEnd = file.Size();
  SecurityDirectory directory;
  if (!ReadSecurityDirectory(file, peHeaderOffset, directory) || directory.tableSize == 0) return fileEnd;
  const uint64_t table = directory.tableOffset;
  const uint64_t aligned =
      (archiveEnd + kCertificateTableAlignment - 1) / kCertificateTableAlignment * kCertificateTableAlignment;
  // The table must start at the archive's end or the next boundary (1001 or 1008 for an end of
  // 1001 and an alignment of 8), reach exactly to the end of the file and have just zeros before
  // it.
  if ((table != archiveEnd && table != aligned) || table + directory.tableSize != fileEnd ||
      !AllZero(file, archiveEnd, table)) {
    return fileEnd;
  }
  // The signer's zeros before the table belong to the signature, not to the archive.
  return archiveEnd;
}

uint32_t EngineImageChecksum(const uint8_t* image, size_t length, uint32_t peHeaderOffset) {
  const size_t start = size_t{peHeaderOffset} + kPeEngineChecksumStart;
  // With no image, or nothing past the start offset, the result is the checksum of empty input.
  if (image == nullptr || start >= length) return PayloadChecksum(nullptr, 0);
  MemoryByteSource source(image, length);
  SecurityDirectory directory;
  // Outside the covered bytes, the entry changes nothing the checksum reads.
  size_t entry = length;
  if (ReadSecurityDirectory(source, peHeaderOffset, directory) && directory.entryOffset >= start) {
    entry = static_cast<size_t>(std::min<uint64_t>(directory.entryOffset, length));
  }
  // An entry cut off by the image's end is zeroed as far as it goes; with no entry, both bounds
  // equal the length and the last two adds are empty.
  const size_t entryEnd = std::min(length, entry + kDataDirectoryEntrySize);
  static const uint8_t kZeros[kDataDirectoryEntrySize] = {};
  ChecksumAccumulator sum;
  sum.Add(image + start, entry - start);
  sum.Add(kZeros, entryEnd - entry);
  sum.Add(image + entryEnd, length - entryEnd);
  return sum.Value();
}

}  // namespace tv
