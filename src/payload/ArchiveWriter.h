// The builder's side of the archive: file records and their data in, archive
// bytes, checksum and size list out (see ArchiveReader.h for the layout).
//
// The record stream is cut into pieces of at most kArchivePieceSize bytes, a
// piece ending early rather than splitting a record's length prefix. Pieces are
// compressed (and enciphered) on all cores at once, a batch at a time, and
// written in stream order; each depends only on its own bytes, so the same
// inputs always give the same archive. File data is read piece by piece while
// packing, so a large file is never held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "payload/FileRecord.h"
#include "payload/PayloadFormat.h"

namespace tv {

// Reads `size` bytes of a file's data at `offset`; false on a failed read.
using RecordDataReader = std::function<bool(uint64_t offset, uint8_t* out, size_t size)>;

struct ArchiveRecord {
  FileRecordFields fields;
  int64_t dataSize = 0;
  RecordDataReader readData;  // may be empty when dataSize is 0
};

// A record whose data is held in memory.
ArchiveRecord MakeArchiveRecord(FileRecordFields fields, std::vector<uint8_t> data);

struct ArchiveWriteOptions {
  bool compress = true;                // script option bit 5
  const uint8_t* cipherKey = nullptr;  // kCipherKeySize bytes: encipher each block after compressing
  unsigned threads = 0;                // 0: every core
  size_t pieceSize = kArchivePieceSize;
  int level = 9;                       // zlib level
  // Called after each batch of pieces: record stream bytes packed, and in all.
  std::function<void(uint64_t done, uint64_t total)> progress;
};

struct ArchiveOutput {
  std::vector<uint8_t> bytes;
  uint32_t checksum = kChecksumSeed;
  std::vector<int32_t> sizeList;  // one data size per record, for the header
};

// False with a message naming the record when a field cannot be stored (an
// empty name, a text holding a NUL, a data size out of range), a file cannot be
// read, or the archive would outgrow the header's 32-bit sizes.
bool WriteArchive(const std::vector<ArchiveRecord>& records, const ArchiveWriteOptions& options,
                  ArchiveOutput& output, std::string& error);

}  // namespace tv
