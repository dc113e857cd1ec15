// The builder's side of the archive: file records and their data in, archive
// bytes, checksum and size list out (see ArchiveReader.h for the layout).
//
// The record stream is cut into pieces of at most kArchivePieceSize bytes, a
// piece ending early rather than splitting a record's length prefix. One
// thread reads the pieces ahead while workers compress (and encipher) them,
// and the blocks are written in stream order as they are done; each depends
// only on its own bytes, so the same inputs give the same archive whatever the
// number of threads. File data is read piece by piece while packing, and the
// blocks can go straight to a file, so neither a large file nor the archive is
// held whole: memory stays near the pieces in flight.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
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

// Compresses one piece into one zlib stream (with the zlib header), given the
// offsets where a file's data begins or ends. Must depend only on its inputs.
using PieceCompressor =
    std::function<bool(const uint8_t* data, size_t size, std::span<const size_t> cuts, std::vector<uint8_t>& out)>;

// Takes the archive's bytes in order, a block at a time; false ends the writing.
using ArchiveSink = std::function<bool(const uint8_t* data, size_t size)>;

struct ArchiveWriteOptions {
  bool compress = true;                // script option bit 5
  const uint8_t* cipherKey = nullptr;  // kCipherKeySize bytes: encipher each block after compressing
  unsigned threads = 0;                // compressing threads; 0: every core
  size_t pieceSize = kArchivePieceSize;
  int level = 9;               // zlib level, when no compressor is given
  PieceCompressor compressor;  // empty: zlib at `level`
  // Empty: the bytes are kept in the output.
  ArchiveSink sink;
  // Called as pieces are written: record stream bytes packed, and in all.
  std::function<void(uint64_t done, uint64_t total)> progress;
};

struct ArchiveOutput {
  std::vector<uint8_t> bytes;  // empty when a sink took them
  int64_t size = 0;
  uint32_t checksum = kChecksumSeed;
  std::vector<int32_t> sizeList;  // one data size per record, for the header
};

// False with a message naming the record when a field cannot be stored (an
// empty name, a text holding a NUL, a data size out of range), a file cannot be
// read, or the archive would outgrow the header's 32-bit sizes.
bool WriteArchive(const std::vector<ArchiveRecord>& records, const ArchiveWriteOptions& options, ArchiveOutput& output,
                  std::string& error);

}  // namespace tv
