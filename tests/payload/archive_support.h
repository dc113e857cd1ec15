// Shared helpers of the archive tests: build an archive with the writer, read
// it back with the reader the way the engine does, and tamper with it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "payload/ArchiveChecksum.h"
#include "payload/ArchiveReader.h"
#include "payload/ArchiveWriter.h"
#include "payload/ByteCursor.h"
#include "payload/ByteSink.h"

namespace tv::archive_test {

inline constexpr uint8_t kKey[kCipherKeySize] = {0x13, 0x57, 0x9B, 0xDF, 0x02, 0x46, 0x8A, 0xCE};

inline FileRecordFields Fields(std::string name, int32_t kind = FileKind::kInstallFolder) {
  FileRecordFields f;
  f.name = std::move(name);
  f.kind = kind;
  f.date = FileStamp{2024, 3, 31, 1, 30, 15};
  return f;
}

inline std::vector<uint8_t> Pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> bytes(size);
  uint32_t x = seed * 2654435761u + 1;
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    b = static_cast<uint8_t>(x >> 16);
  }
  return bytes;
}

struct Built {
  ArchiveOutput output;
  ArchiveOptions options;
  ArchiveFacts facts;
};

inline ArchiveFacts FactsOf(const ArchiveOutput& output) {
  ArchiveFacts facts;
  facts.archiveSize = static_cast<int32_t>(output.bytes.size());
  facts.archiveChecksum = output.checksum;
  facts.recordCount = static_cast<int32_t>(output.sizeList.size());
  facts.sizeList = output.sizeList;
  return facts;
}

inline Built Build(const std::vector<ArchiveRecord>& records, bool compress = true, bool encipher = false,
                   size_t pieceSize = kArchivePieceSize, unsigned threads = 0) {
  Built built;
  ArchiveWriteOptions options;
  options.compress = compress;
  options.cipherKey = encipher ? kKey : nullptr;
  options.pieceSize = pieceSize;
  options.threads = threads;
  std::string error;
  EXPECT_TRUE(WriteArchive(records, options, built.output, error)) << error;
  built.options.compressed = compress;
  built.options.cipherKey = options.cipherKey;
  built.facts = FactsOf(built.output);
  return built;
}

// What a test keeps of each record after the reader has moved on.
struct ReadRecord {
  std::string name;
  int32_t kind = 0;
  int32_t flags = 0;
  int32_t attributes = 0;
  FileStamp date;
  std::string label, icon, arguments, destination, workingFolder;
  int32_t packageOption = 0;
  std::vector<uint8_t> data;
};

struct ReadResult {
  ArchiveResult result;
  std::vector<ReadRecord> records;
  size_t peak = 0;
};

// Checks and reads a whole archive lying in `source` at `location`.
inline ReadResult ReadArchive(ArchiveSource& source, const ArchiveLocation& location, const ArchiveFacts& facts,
                              const ArchiveOptions& options, ArchiveEvents* events = nullptr, bool keepData = true) {
  ReadResult out;
  out.result = CheckArchive(source, location, facts, events);
  if (!out.result.Ok()) return out;
  ArchiveReader reader(source, location.start, facts, options, events);
  while (!reader.AtEnd()) {
    FileRecord record;
    out.result = reader.Next(record);
    if (!out.result.Ok()) break;
    ReadRecord r;
    r.name = std::string(record.name);
    r.kind = record.kind;
    r.flags = record.flags;
    r.attributes = record.attributes;
    r.date = record.date;
    r.label = std::string(record.label);
    r.icon = std::string(record.icon);
    r.arguments = std::string(record.arguments);
    r.destination = std::string(record.destination);
    r.workingFolder = std::string(record.workingFolder);
    r.packageOption = record.packageOption;
    if (record.stream != nullptr) {
      // The data of a record spanning blocks comes piece by piece, as the
      // engine writes it.
      std::span<const uint8_t> piece;
      bool ok = true;
      while ((ok = record.stream->NextPiece(piece)) && !piece.empty())
        if (keepData) r.data.insert(r.data.end(), piece.begin(), piece.end());
      if (!ok) {
        out.result = reader.Next(record);
        break;
      }
    } else if (keepData) {
      r.data.assign(record.data, record.data + record.dataSize);
    }
    out.records.push_back(std::move(r));
  }
  if (out.result.Ok()) out.result = reader.Finish();
  out.peak = reader.PeakWorkingBytes();
  return out;
}

inline ReadResult ReadBytes(const std::vector<uint8_t>& bytes, const ArchiveFacts& facts, const ArchiveOptions& options,
                            ArchiveEvents* events = nullptr) {
  MemoryArchiveSource source(bytes.data(), bytes.size());
  return ReadArchive(source, ArchiveInSection(static_cast<int64_t>(bytes.size()), 0), facts, options, events);
}

inline CorruptionCode CodeOf(const ReadResult& r) { return r.result.code; }

// One block of an archive: where its header starts and its packed size.
struct BlockAt {
  size_t offset;
  int32_t packed;
};

inline std::vector<BlockAt> Blocks(const std::vector<uint8_t>& bytes) {
  std::vector<BlockAt> blocks;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    const int32_t packed = static_cast<int32_t>(LoadU32(bytes.data() + at));
    blocks.push_back({at, packed});
    if (packed < 1) break;
    at += 8 + static_cast<size_t>(packed);
  }
  return blocks;
}

// Recomputes every block checksum (walking the blocks as stored) and the
// whole-archive checksum, so a change inside a block reaches the step behind
// those checks.
inline void RefreshBlockChecksums(std::vector<uint8_t>& bytes) {
  for (const BlockAt& b : Blocks(bytes)) {
    if (b.packed < 1 || b.offset + 8 + static_cast<size_t>(b.packed) > bytes.size()) break;
    StoreU32(bytes.data() + b.offset + 4, PayloadChecksum(bytes.data() + b.offset + 8, b.packed));
  }
}

inline void RefreshArchiveChecksum(const std::vector<uint8_t>& bytes, ArchiveFacts& facts) {
  facts.archiveSize = static_cast<int32_t>(bytes.size());
  facts.archiveChecksum = PayloadChecksum(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Records the engine-side events in order, as text: "s29" a status, "p28" a progress.
class EventLog : public ArchiveEvents {
 public:
  void ShowStatus(int textNumber) override { events.push_back("s" + std::to_string(textNumber)); }
  void SetProgress(int percent) override { events.push_back("p" + std::to_string(percent)); }
  std::vector<std::string> events;
};

}  // namespace tv::archive_test
