// Arbitrary bytes into the archive reader, shared by the libFuzzer target and
// the ordinary robustness test. The first bytes choose the form (compressed,
// enciphered, framed, kept in a file) and the header's record count and size
// list; the rest is the archive, or, when framed, a record stream that is cut
// into valid blocks first so the bytes reach the record parser.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

#include "payload/ArchiveChecksum.h"
#include "payload/ArchiveReader.h"
#include "payload/Blowfish.h"
#include "payload/ByteSink.h"
#include "payload/FileRecordTarget.h"

namespace tv::fuzz {

inline constexpr uint8_t kFuzzKey[kCipherKeySize] = {1, 2, 3, 4, 5, 6, 7, 8};

// Serves each read as a copy of exactly the bytes asked for, as a file does,
// so a read past a range shows up as an out-of-bounds access of the copy.
class CopyingSource final : public ArchiveSource {
 public:
  explicit CopyingSource(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
  const uint8_t* Read(int64_t offset, size_t length, WorkBuffer& scratch) override {
    if (offset < 0 || static_cast<uint64_t>(offset) > bytes_.size() ||
        length > bytes_.size() - static_cast<size_t>(offset))
      return nullptr;
    scratch.Release();
    scratch.Assign(bytes_.data() + offset, length);
    static const uint8_t kNothing = 0;
    return length == 0 ? &kNothing : scratch.Data();
  }

 private:
  const std::vector<uint8_t>& bytes_;
};

// Keeps a value alive so the reads that produced it are not optimised away.
inline void Observe(uint32_t value) {
  static volatile uint32_t seen;
  seen = seen + value;
}

// One small deflater for every block of every input. Setting up zlib's full
// state for each block (as the builder does, once per 4 MiB piece) costs about
// 256 KiB of fresh, cleared memory, which for pieces of a few hundred bytes was
// most of an input's time. A 512-byte window and the smallest hash still give
// a real compressed stream (codes, matches, a zlib header the reader accepts).
class SmallDeflater {
 public:
  SmallDeflater() { ready_ = deflateInit2(&z_, 1, Z_DEFLATED, 9, 1, Z_DEFAULT_STRATEGY) == Z_OK; }
  ~SmallDeflater() {
    if (ready_) deflateEnd(&z_);
  }
  SmallDeflater(const SmallDeflater&) = delete;
  SmallDeflater& operator=(const SmallDeflater&) = delete;

  // False (and out empty) when zlib fails, as DeflateArchiveBlock reports it.
  bool Compress(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    out.clear();
    if (!ready_ || deflateReset(&z_) != Z_OK) return false;
    out.resize(deflateBound(&z_, static_cast<uLong>(size)));
    z_.next_in = const_cast<Bytef*>(data);
    z_.avail_in = static_cast<uInt>(size);
    z_.next_out = out.data();
    z_.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z_, Z_FINISH) != Z_STREAM_END) {
      out.clear();
      return false;
    }
    out.resize(out.size() - z_.avail_out);
    return true;
  }

 private:
  z_stream z_{};
  bool ready_ = false;
};

inline std::vector<uint8_t> FrameStream(const uint8_t* data, size_t size, size_t pieceSize,
                                        const ArchiveOptions& options) {
  // Made once: a key schedule costs about as much as enciphering 4 KiB.
  static const Blowfish kCipher(std::span<const uint8_t>(kFuzzKey, kCipherKeySize));
  static SmallDeflater deflater;
  ByteSink sink;
  std::vector<uint8_t> stored;
  for (size_t at = 0; at < size; at += pieceSize) {
    const size_t n = std::min(pieceSize, size - at);
    if (options.compressed) {
      deflater.Compress(data + at, n, stored);
    } else {
      stored.assign(data + at, data + at + n);
    }
    if (options.cipherKey != nullptr) stored = EncipherPayloadBlock(stored, kCipher);
    sink.I32(static_cast<int32_t>(stored.size()));
    sink.U32(PayloadChecksum(stored.data(), static_cast<int64_t>(stored.size())));
    sink.Bytes(stored.data(), stored.size());
  }
  return sink.Take();
}

// Reads the input as an archive; returns the reader's result (never crashes).
inline ArchiveResult FuzzArchiveInput(const uint8_t* data, size_t size) {
  if (size < 2) return ArchiveResult{};
  const uint8_t form = data[0];
  ArchiveOptions options;
  options.compressed = (form & 0x1) != 0;
  options.cipherKey = (form & 0x2) != 0 ? kFuzzKey : nullptr;
  const bool framed = (form & 0x4) != 0;
  const bool inFile = (form & 0x8) != 0;
  // Small pieces stress records spanning blocks; compressed or enciphered ones
  // stay larger, since every such block costs a zlib state or a key schedule.
  const bool costly = options.compressed || options.cipherKey != nullptr;
  const size_t pieceSize = costly ? 256 + (form >> 4) * 128u : 3 + (form >> 4) * 16u;

  ArchiveFacts facts;
  facts.recordCount = data[1] % 16;
  size_t at = 2;
  for (int32_t i = 0; i < facts.recordCount; ++i) {
    uint16_t entry = 0;
    if (at + 2 <= size) {
      entry = static_cast<uint16_t>(data[at] | data[at + 1] << 8);
      at += 2;
    }
    // The high values stand for the range ends and just past them.
    int32_t value = entry;
    if (entry == 0xFFFF) value = -1;
    if (entry == 0xFFFE) value = kMaxRecordDataSize;
    if (entry == 0xFFFD) value = kMaxRecordDataSize + 1;
    facts.sizeList.push_back(value);
  }
  // An exactly sized copy, so reading past the archive is caught.
  std::vector<uint8_t> archive = framed ? FrameStream(data + at, size - at, pieceSize, options)
                                        : std::vector<uint8_t>(data + at, data + size);
  facts.archiveSize = static_cast<int32_t>(archive.size());
  facts.archiveChecksum = PayloadChecksum(archive.data(), static_cast<int64_t>(archive.size()));

  MemoryArchiveSource mapped(archive.data(), archive.size());
  CopyingSource file(archive);
  ArchiveSource& source = inFile ? static_cast<ArchiveSource&>(file) : mapped;
  const ArchiveLocation location = ArchiveInSection(static_cast<int64_t>(archive.size()), 0);
  ArchiveResult result = CheckArchive(source, location, facts);
  if (!result.Ok()) return result;
  ArchiveReader reader(source, location.start, facts, options);
  RecordFolders folders{"C:\\Program Files\\P", "C:\\Shared", "C:\\Program Files\\P\\u", "C:\\Windows\\Fonts",
                        "C:\\Windows\\System32"};
  while (!reader.AtEnd()) {
    FileRecord record;
    result = reader.Next(record);
    if (!result.Ok()) return result;
    // Touch every view, so one reaching outside its record is caught.
    uint32_t sum = PayloadChecksum(record.data, record.dataSize);
    for (std::string_view text :
         {record.name, record.label, record.icon, record.arguments, record.destination, record.workingFolder})
      for (char c : text) sum += static_cast<uint8_t>(c);
    std::string target;
    RecordTargetPath(record, folders, target);
    sum += static_cast<uint32_t>(target.size());
    Observe(sum);
  }
  return reader.Finish();
}

}  // namespace tv::fuzz
