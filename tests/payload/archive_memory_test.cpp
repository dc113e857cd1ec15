#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "archive_support.h"

namespace tv {
namespace {

using namespace archive_test;

// Compressible bytes made up on the fly: the 200 MB file exists only while it
// is packed, a piece at a time.
// Runs of 4 KiB of one value each.
constexpr uint64_t kRun = 4096;
uint8_t Generated(uint64_t offset) { return static_cast<uint8_t>((offset / kRun) * 31 + 7); }

// Serves reads into the reader's scratch buffer, as the engine's source over
// its own file does for an archive kept in the file.
class FileLikeSource : public ArchiveSource {
 public:
  explicit FileLikeSource(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
  const uint8_t* Read(int64_t offset, size_t length, WorkBuffer& scratch) override {
    if (offset < 0 || static_cast<size_t>(offset) > bytes_.size() ||
        length > bytes_.size() - static_cast<size_t>(offset))
      return nullptr;
    scratch.Assign(bytes_.data() + offset, length);
    largestRead_ = std::max(largestRead_, length);
    return scratch.Data();
  }
  size_t LargestRead() const { return largestRead_; }
  void ForgetReads() { largestRead_ = 0; }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t largestRead_ = 0;
};

TEST(ArchiveMemory, LargeFileStreamsWithinTwoBlocks) {
  constexpr int64_t kLarge = 200ll * 1000 * 1000;
  std::vector<ArchiveRecord> records;
  records.push_back(MakeArchiveRecord(Fields("before.txt"), Pattern(5000, 1)));
  ArchiveRecord large;
  large.fields = Fields("large.bin");
  large.dataSize = kLarge;
  large.readData = [](uint64_t offset, uint8_t* out, size_t size) {
    while (size > 0) {
      const size_t run = static_cast<size_t>(std::min<uint64_t>(size, kRun - offset % kRun));
      std::memset(out, Generated(offset), run);
      out += run;
      offset += run;
      size -= run;
    }
    return true;
  };
  records.push_back(large);
  for (int i = 0; i < 20; ++i)
    records.push_back(MakeArchiveRecord(Fields("after" + std::to_string(i)), Pattern(300000, i)));
  // In the mapped section, used in place; kept in the file, where the packed
  // bytes pass through a read buffer a chunk at a time; and kept in the file,
  // enciphered, where a block is read whole and deciphered in a copy.
  struct Case {
    const char* name;
    bool inFile;
    bool enciphered;
  };
  for (const Case c : {Case{"in the section", false, false}, Case{"in the file", true, false},
                       Case{"in the file, enciphered", true, true}}) {
    SCOPED_TRACE(c.name);
    const bool inFile = c.inFile;
    const Built built = Build(records, true, c.enciphered);
    // The archive is small: what this measures is the reader's own buffers.
    ASSERT_LT(built.output.bytes.size(), size_t{20} << 20);

    MemoryArchiveSource inSection(built.output.bytes.data(), built.output.bytes.size());
    FileLikeSource fileLike(built.output.bytes);
    ArchiveSource& source = inFile ? static_cast<ArchiveSource&>(fileLike) : inSection;
    const ArchiveLocation location = ArchiveInSection(static_cast<int64_t>(built.output.bytes.size()), 0);
    ASSERT_TRUE(CheckArchive(source, location, built.facts).Ok());
    fileLike.ForgetReads();  // the checksum pass reads chunks of its own
    ArchiveReader reader(source, 0, built.facts, built.options);
    size_t smallPeak = 0;
    for (int i = 0; !reader.AtEnd(); ++i) {
      FileRecord record;
      ASSERT_TRUE(reader.Next(record).Ok()) << i;
      if (record.name == "large.bin") {
        ASSERT_EQ(record.dataSize, kLarge);
        // Its data streams: never in view whole.
        ASSERT_EQ(record.data, nullptr);
        ASSERT_NE(record.stream, nullptr);
        int64_t at = 0;
        bool same = true;
        std::span<const uint8_t> piece;
        while (record.stream->NextPiece(piece) && !piece.empty()) {
          for (size_t k = 0; k < piece.size() && same; k += 4093) same = piece[k] == Generated(at + k);
          same = same && piece.back() == Generated(at + static_cast<int64_t>(piece.size()) - 1);
          at += static_cast<int64_t>(piece.size());
        }
        EXPECT_EQ(at, kLarge);
        EXPECT_TRUE(same);
      }
      if (i == 0) smallPeak = reader.PeakWorkingBytes();  // before the large record
    }
    ASSERT_TRUE(reader.Finish().Ok());
    // Nothing near the 200 MB file, whose data only ever passes through the
    // blocks. Not enciphered, the block being read and the next one hold
    // about one piece together (the front of the one is given back as the
    // other is inflated), and a packed block is never read whole; enciphered,
    // a block is inflated whole from its deciphered copy beside the one read.
    const size_t most = c.enciphered ? 2 * kArchivePieceSize + kArchivePieceSize / 4 + kArchivePieceSize
                                     : kArchivePieceSize + kArchivePieceSize / 4;
    EXPECT_LE(reader.PeakWorkingBytes(), most);
    EXPECT_LE(smallPeak, 3 * kArchivePieceSize);
    if (inFile && !c.enciphered) {
      EXPECT_LE(fileLike.LargestRead(), size_t{128 * 1024});
    }
    EXPECT_EQ(reader.WorkingBytes(), 0u);
  }
}

// A record whose length claims far more than the archive holds, in an archive
// of small stored blocks, so that its body has to be gathered across them:
// the reader finds the archive too short, having kept only what the blocks
// held, whatever the forged length (the largest the format lets through, or
// one that only the fields' share of it reaches).
TEST(ArchiveMemory, ForgedRecordLengthCostsOnlyWhatTheBlocksHold) {
  const struct {
    int32_t length;
    int32_t dataSize;  // the size list's entry
  } cases[] = {
      {0x41000000, -1},
      {16 << 20, -1},
      {(16 << 20) + 100, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    ByteSink stream;
    stream.I32(c.length);
    for (int i = 0; i < 2000; ++i) stream.U8(static_cast<uint8_t>(i));
    const std::vector<uint8_t> records = stream.Take();
    ByteSink archive;
    for (size_t at = 0; at < records.size(); at += 100) {
      const size_t n = std::min<size_t>(100, records.size() - at);
      archive.I32(static_cast<int32_t>(n));
      archive.U32(PayloadChecksum(records.data() + at, static_cast<int64_t>(n)));
      archive.Bytes(records.data() + at, n);
    }
    const std::vector<uint8_t> bytes = archive.Take();
    ArchiveFacts facts;
    facts.recordCount = 1;
    facts.sizeList = {c.dataSize};
    facts.archiveSize = static_cast<int32_t>(bytes.size());
    facts.archiveChecksum = PayloadChecksum(bytes.data(), static_cast<int64_t>(bytes.size()));
    MemoryArchiveSource source(bytes.data(), bytes.size());
    const ArchiveLocation location = ArchiveInSection(static_cast<int64_t>(bytes.size()), 0);
    ASSERT_TRUE(CheckArchive(source, location, facts).Ok());
    ArchiveOptions options;
    options.compressed = false;
    ArchiveReader reader(source, 0, facts, options);
    FileRecord record;
    EXPECT_FALSE(reader.Next(record).Ok());
    EXPECT_LE(reader.PeakWorkingBytes(), 4 * bytes.size());
  }
}

}  // namespace
}  // namespace tv
