// A signed setup: the signer (Authenticode) appends a certificate table at the end of the file,
// pads the file with zeros to an 8-byte boundary before it, names it in the security directory
// (data directory 4 of the optional header) and rewrites the PE checksum field. Its digest leaves
// out exactly those: the checksum field, the directory entry and the table. The engine reads its
// own file the same way, so that signing does not make a setup corrupt:
// - an archive kept in the file ends where such a table begins, not at the end of the file;
// - the engine checksum reads the directory entry as zeros (the checksum field lies before the
//   bytes it covers, and the table after them).
// Anything else appended to the file still counts as archive bytes, and stays error 46.
#pragma once

#include <cstddef>
#include <cstdint>

#include "payload/ByteSource.h"

namespace tv {

// The signer aligns the certificate table to this boundary.
inline constexpr uint64_t kCertificateTableAlignment = 8;
inline constexpr uint32_t kDataDirectoryEntrySize = 8;

// Data directory 4 as the optional header gives it. Unlike the other directories, its first
// field is a file offset, not a virtual address.
struct SecurityDirectory {
  uint64_t entryOffset = 0;  // file offset of the 8-byte entry; 0 when the header has none
  uint32_t tableOffset = 0;
  uint32_t tableSize = 0;
};

// Reads the entry from the optional header (PE32 or PE32+) at peHeaderOffset. False, with an
// empty directory, when the optional header is too short to hold it.
bool ReadSecurityDirectory(const ByteSource& file, uint32_t peHeaderOffset, SecurityDirectory& directory);

// Where the bytes of an archive kept in the file end: archiveEnd (the header's archive size
// past the archive's start) when the security directory names a certificate table that runs
// to the end of the file and begins there or, with only zeros between, at archiveEnd rounded
// up to the table's alignment; otherwise the end of the file.
uint64_t ArchiveFileEnd(const ByteSource& file, uint32_t peHeaderOffset, uint64_t archiveEnd);

// The engine checksum of the engine image's first `length` bytes: the payload checksum from
// the byte after the PE checksum field to the end, the security directory entry read as zeros.
uint32_t EngineImageChecksum(const uint8_t* image, size_t length, uint32_t peHeaderOffset);

}  // namespace tv
