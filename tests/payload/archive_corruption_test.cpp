#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "archive_support.h"
#include "payload/ArchiveInflate.h"

namespace tv {
namespace {

using namespace archive_test;

// A record body as the writer lays it out, for streams built by hand.
std::vector<uint8_t> Body(const std::string& name, const std::vector<uint8_t>& data) {
  ByteSink sink;
  AppendFileRecordFields(sink, Fields(name));
  sink.Bytes(data.data(), data.size());
  sink.U32(PayloadChecksum(data.data(), static_cast<int64_t>(data.size())));
  return sink.Take();
}

std::vector<uint8_t> Prefixed(const std::vector<uint8_t>& body) {
  ByteSink sink;
  sink.I32(static_cast<int32_t>(body.size()));
  sink.Bytes(body.data(), body.size());
  return sink.Take();
}

// Stored (uncompressed) blocks holding the given pieces of a record stream.
std::vector<uint8_t> StoredBlocks(const std::vector<std::vector<uint8_t>>& pieces) {
  ByteSink sink;
  for (const auto& piece : pieces) {
    sink.I32(static_cast<int32_t>(piece.size()));
    sink.U32(PayloadChecksum(piece.data(), static_cast<int64_t>(piece.size())));
    sink.Bytes(piece.data(), piece.size());
  }
  return sink.Take();
}

ArchiveFacts FactsFor(const std::vector<uint8_t>& bytes, std::vector<int32_t> sizes) {
  ArchiveFacts facts;
  facts.recordCount = static_cast<int32_t>(sizes.size());
  facts.sizeList = std::move(sizes);
  RefreshArchiveChecksum(bytes, facts);
  return facts;
}

ArchiveOptions Stored() {
  ArchiveOptions options;
  options.compressed = false;
  return options;
}

class ArchiveCorruption : public ::testing::Test {
 protected:
  // Three records, in one stored block: record fields lie in the block as stored.
  void SetUp() override {
    records_.push_back(MakeArchiveRecord(Fields("one.txt"), Pattern(20, 1)));
    records_.push_back(MakeArchiveRecord(Fields("two.txt"), Pattern(30, 2)));
    records_.push_back(MakeArchiveRecord(Fields("three.txt"), Pattern(40, 3)));
    stored_ = Build(records_, false);
    bytes_ = stored_.output.bytes;
    facts_ = stored_.facts;
  }
  CorruptionCode Read() { return CodeOf(ReadBytes(bytes_, facts_, stored_.options)); }
  // Offset in the archive of the first occurrence of `text`.
  size_t Find(const std::string& text) {
    auto it = std::search(bytes_.begin(), bytes_.end(), text.begin(), text.end());
    EXPECT_NE(it, bytes_.end());
    return static_cast<size_t>(it - bytes_.begin());
  }
  void Refresh() {
    RefreshBlockChecksums(bytes_);
    RefreshArchiveChecksum(bytes_, facts_);
  }

  std::vector<ArchiveRecord> records_;
  Built stored_;
  std::vector<uint8_t> bytes_;
  ArchiveFacts facts_;
};

TEST_F(ArchiveCorruption, AnyOneChangedByteIsCaught) {
  for (bool compress : {false, true}) {
    const Built built = Build(records_, compress, false, 50);
    for (size_t at = 0; at < built.output.bytes.size(); ++at) {
      std::vector<uint8_t> bytes = built.output.bytes;
      bytes[at] ^= 0x01;
      EXPECT_EQ(CodeOf(ReadBytes(bytes, built.facts, built.options)), CorruptionCode::kArchiveChecksum)
          << "byte " << at;
    }
  }
}

TEST_F(ArchiveCorruption, LengthDifferingFromTheHeaderIs46) {
  ArchiveFacts longer = facts_;
  longer.archiveSize += 1;
  EXPECT_EQ(CodeOf(ReadBytes(bytes_, longer, stored_.options)), CorruptionCode::kArchiveLength);
  // The payload size puts the archive's end elsewhere than the header's archive size.
  MemoryArchiveSource source(bytes_.data(), bytes_.size());
  const ArchiveLocation shifted = ArchiveInSection(static_cast<int64_t>(bytes_.size()) + 1, 0);
  EXPECT_EQ(CheckArchive(source, shifted, facts_).code, CorruptionCode::kArchiveLength);
  // Lengths agree, but the section holds fewer bytes than they claim.
  MemoryArchiveSource shorter(bytes_.data(), bytes_.size() - 1);
  EXPECT_EQ(CheckArchive(shorter, ArchiveInSection(static_cast<int64_t>(bytes_.size()), 0), facts_).code,
            CorruptionCode::kArchiveLength);
}

TEST_F(ArchiveCorruption, EmptyArchiveWithTheSeedPasses) {
  ArchiveFacts empty;
  EXPECT_EQ(CodeOf(ReadBytes({}, empty, stored_.options)), CorruptionCode::kNone);
  empty.archiveChecksum += 1;
  EXPECT_EQ(CodeOf(ReadBytes({}, empty, stored_.options)), CorruptionCode::kArchiveChecksum);
}

TEST_F(ArchiveCorruption, BlockHeaderFields) {
  struct Case {
    const char* what;
    int32_t packedDelta;  // added to the packed size; INT32_MIN: set it to 0
    CorruptionCode code;
  };
  const Case cases[] = {
      {"zero packed size", INT32_MIN, CorruptionCode::kBlockTooSmall},
      {"negative packed size", INT32_MIN + 1, CorruptionCode::kBlockTooSmall},
      {"one byte shorter", -1, CorruptionCode::kBlockChecksum},
      {"one byte past the archive", 1, CorruptionCode::kBlockTooLarge},
      {"four bytes past the archive", 4, CorruptionCode::kBlockTooLarge},
  };
  for (const Case& c : cases) {
    bytes_ = stored_.output.bytes;
    const int32_t packed = static_cast<int32_t>(LoadU32(bytes_.data()));
    StoreU32(bytes_.data(), static_cast<uint32_t>(c.packedDelta == INT32_MIN       ? 0
                                                  : c.packedDelta == INT32_MIN + 1 ? -5
                                                                                   : packed + c.packedDelta));
    RefreshArchiveChecksum(bytes_, facts_);
    EXPECT_EQ(Read(), c.code) << c.what;
  }
  bytes_ = stored_.output.bytes;
  bytes_[5] ^= 0x40;  // the block checksum itself
  RefreshArchiveChecksum(bytes_, facts_);
  EXPECT_EQ(Read(), CorruptionCode::kBlockChecksum);
}

TEST_F(ArchiveCorruption, PackedSizeMayReachTheArchiveEndButNotPassIt) {
  // The only block fills the archive exactly: packed size = archive size - 8.
  ASSERT_EQ(Blocks(bytes_).size(), 1u);
  EXPECT_EQ(LoadU32(bytes_.data()), bytes_.size() - 8);
  EXPECT_EQ(Read(), CorruptionCode::kNone);
  // Three more stream bytes, and a packed size that covers them: still equal to
  // what remains, so the block is read; the bytes are then unread stream.
  bytes_.insert(bytes_.end(), {0, 0, 0});
  StoreU32(bytes_.data(), static_cast<uint32_t>(bytes_.size() - 8));
  Refresh();
  EXPECT_EQ(Read(), CorruptionCode::kRecordBytesLeft);
  // One byte more than remains after the header is refused, without reading it.
  StoreU32(bytes_.data(), static_cast<uint32_t>(bytes_.size() - 7));
  RefreshArchiveChecksum(bytes_, facts_);
  EXPECT_EQ(Read(), CorruptionCode::kBlockTooLarge);
}

TEST_F(ArchiveCorruption, FewerThanEightBytesCannotHoldABlock) {
  // One record too many: after the last block the archive is exhausted; with
  // five stray bytes there, they still cannot hold a block header.
  facts_.recordCount += 1;
  facts_.sizeList.push_back(0);
  EXPECT_EQ(Read(), CorruptionCode::kBlockTooLarge);
  bytes_.insert(bytes_.end(), {1, 2, 3, 4, 5});
  RefreshArchiveChecksum(bytes_, facts_);
  EXPECT_EQ(Read(), CorruptionCode::kBlockTooLarge);
}

TEST_F(ArchiveCorruption, BlockDataThatDoesNotInflateIs60) {
  for (bool encipher : {false, true}) {
    const Built built = Build(records_, true, encipher);
    for (size_t at : {size_t{8}, size_t{9}, built.output.bytes.size() - 1}) {
      bytes_ = built.output.bytes;
      bytes_[at] ^= 0x5A;
      facts_ = built.facts;
      Refresh();
      EXPECT_EQ(CodeOf(ReadBytes(bytes_, facts_, built.options)), CorruptionCode::kBlockInflate)
          << "enciphered " << encipher << " byte " << at;
    }
  }
}

// A name that could lead outside the folder it is joined to is a corrupt
// record, reported before the record is handed on; the records before it are.
TEST_F(ArchiveCorruption, RecordNameThatIsNotPlainIs70) {
  for (const char* name : {"..\\..\\Windows\\evil.dll", "C:\\x.txt", "sub\\NUL.txt", "x.txt:s"}) {
    std::vector<ArchiveRecord> records;
    records.push_back(MakeArchiveRecord(Fields("first.txt"), Pattern(10, 1)));
    records.push_back(MakeArchiveRecord(Fields(name), Pattern(10, 2)));
    records.push_back(MakeArchiveRecord(Fields("last.txt"), Pattern(10, 3)));
    for (bool compress : {false, true}) {
      const Built built = Build(records, compress);
      const ReadResult read = ReadBytes(built.output.bytes, built.facts, built.options);
      EXPECT_EQ(CodeOf(read), CorruptionCode::kBadRecordName) << name;
      ASSERT_EQ(read.records.size(), 1u) << name;
      EXPECT_EQ(read.records[0].name, "first.txt");
    }
  }
}

TEST_F(ArchiveCorruption, RecordFields) {
  struct Case {
    const char* what;
    std::string anchor;  // text in the block
    size_t offset;       // from the anchor
    uint8_t value;
    CorruptionCode code;
  };
  const Case cases[] = {
      {"empty name", "two.txt", 0, 0, CorruptionCode::kBadRecordName},
      {"data byte", "three.txt", 10 + 12 + 24 + 4, 0x77, CorruptionCode::kRecordChecksum},
  };
  for (const Case& c : cases) {
    SetUp();
    bytes_[Find(c.anchor) + c.offset] ^= c.value == 0 ? bytes_[Find(c.anchor) + c.offset] : c.value;
    Refresh();
    EXPECT_EQ(Read(), c.code) << c.what;
  }
  // The data checksum: the last four bytes of the last record.
  bytes_ = stored_.output.bytes;
  bytes_.back() ^= 0x01;
  Refresh();
  EXPECT_EQ(Read(), CorruptionCode::kRecordChecksum);
}

TEST_F(ArchiveCorruption, SizeListEntries) {
  struct Case {
    int32_t size;
    CorruptionCode code;
  };
  // Entry 1 belongs to a record whose data is 30 bytes.
  const Case cases[] = {
      {-1, CorruptionCode::kNegativeRecordSize},
      {kMaxRecordDataSize + 1, CorruptionCode::kRecordTooLarge},
      {kMaxRecordDataSize, CorruptionCode::kRecordChecksum},  // runs past the body
      {31, CorruptionCode::kRecordChecksum},
      {29, CorruptionCode::kRecordChecksum},
  };
  for (const Case& c : cases) {
    facts_.sizeList = stored_.facts.sizeList;
    facts_.sizeList[1] = c.size;
    EXPECT_EQ(Read(), c.code) << c.size;
  }
}

TEST_F(ArchiveCorruption, RecordCountMismatch) {
  // One record fewer than stored: its bytes stay unread in the block.
  facts_.recordCount -= 1;
  facts_.sizeList.pop_back();
  EXPECT_EQ(Read(), CorruptionCode::kRecordBytesLeft);
  // A whole further block after the last record: archive bytes remain.
  facts_ = stored_.facts;
  const std::vector<uint8_t> extra = StoredBlocks({Prefixed(Body("extra", {}))});
  bytes_.insert(bytes_.end(), extra.begin(), extra.end());
  RefreshArchiveChecksum(bytes_, facts_);
  EXPECT_EQ(Read(), CorruptionCode::kArchiveBytesLeft);
}

TEST(ArchiveRecordStream, RecordSpanningBlocksAndPrefixesAtBlockEnds) {
  const std::vector<uint8_t> a = Prefixed(Body("a", Pattern(100, 1)));
  const std::vector<uint8_t> b = Prefixed(Body("b", Pattern(5, 2)));
  // a spans three blocks; b's prefix ends one block exactly, its body is the next.
  std::vector<std::vector<uint8_t>> pieces = {{a.begin(), a.begin() + 30},
                                              {a.begin() + 30, a.begin() + 90},
                                              {a.begin() + 90, a.end()}};
  pieces.back().insert(pieces.back().end(), b.begin(), b.begin() + 4);
  pieces.push_back({b.begin() + 4, b.end()});
  const std::vector<uint8_t> bytes = StoredBlocks(pieces);
  ReadResult r = ReadBytes(bytes, FactsFor(bytes, {100, 5}), Stored());
  ASSERT_EQ(CodeOf(r), CorruptionCode::kNone);
  ASSERT_EQ(r.records.size(), 2u);
  EXPECT_EQ(r.records[0].data, Pattern(100, 1));
  EXPECT_EQ(r.records[1].data, Pattern(5, 2));
}

TEST(ArchiveRecordStream, DataSpanningBlocksIsCheckedAsItStreams) {
  // a's data runs over three blocks; the block boundaries cut its data.
  struct Case {
    const char* what;
    int dataByteFlipped;  // -1: none
    int bodyDelta;        // bytes added to (or cut from) the body, its length prefix following
    CorruptionCode code;
  };
  const Case cases[] = {
      {"whole", -1, 0, CorruptionCode::kNone},
      {"a data byte in the middle block", 60, 0, CorruptionCode::kRecordChecksum},
      {"the last data byte", 99, 0, CorruptionCode::kRecordChecksum},
      // Bytes after the data checksum are not looked at, as within one block.
      {"two bytes after the checksum", -1, 2, CorruptionCode::kNone},
      {"body shorter than its data", -1, -6, CorruptionCode::kRecordChecksum},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> body = Body("a", Pattern(100, 1));
    const size_t dataAt = body.size() - 4 - 100;
    if (c.dataByteFlipped >= 0) body[dataAt + static_cast<size_t>(c.dataByteFlipped)] ^= 0x10;
    if (c.bodyDelta > 0) body.insert(body.end(), static_cast<size_t>(c.bodyDelta), 0xEE);
    if (c.bodyDelta < 0) body.resize(body.size() - static_cast<size_t>(-c.bodyDelta));
    const std::vector<uint8_t> a = Prefixed(body);
    const std::vector<uint8_t> b = Prefixed(Body("b", Pattern(5, 2)));
    std::vector<std::vector<uint8_t>> pieces = {{a.begin(), a.begin() + 30},
                                                {a.begin() + 30, a.begin() + 90},
                                                {a.begin() + 90, a.end()}};
    pieces.back().insert(pieces.back().end(), b.begin(), b.end());
    const std::vector<uint8_t> bytes = StoredBlocks(pieces);
    ArchiveOptions options = Stored();
    options.readAheadFrom = 0;  // the blocks of the data come from the worker
    ReadResult r = ReadBytes(bytes, FactsFor(bytes, {100, 5}), options);
    EXPECT_EQ(CodeOf(r), c.code) << c.what;
    if (c.code == CorruptionCode::kNone) {
      ASSERT_EQ(r.records.size(), 2u) << c.what;
      EXPECT_EQ(r.records[0].data, Pattern(100, 1)) << c.what;
      EXPECT_EQ(r.records[1].data, Pattern(5, 2)) << c.what;
    } else {
      EXPECT_TRUE(r.records.empty()) << c.what;
    }
  }
}

TEST(ArchiveRecordStream, AFaultInTheNextBlockComesAfterTheRecordsBeforeIt) {
  // Block 1 holds a and b whole, block 2 holds c. The next block is read and
  // inflated ahead, while the records before it are taken; its fault must
  // still wait until the reader reaches it.
  std::vector<uint8_t> first = Prefixed(Body("a", Pattern(40, 1)));
  const std::vector<uint8_t> b = Prefixed(Body("b", Pattern(50, 2)));
  first.insert(first.end(), b.begin(), b.end());
  const std::vector<uint8_t> second = Prefixed(Body("c", Pattern(60, 3)));
  auto compressed = [](const std::vector<uint8_t>& piece) {
    std::vector<uint8_t> packed;
    EXPECT_TRUE(DeflateArchiveBlock(piece.data(), piece.size(), 9, packed));
    return packed;
  };
  struct Case {
    const char* what;
    void (*spoil)(std::vector<uint8_t>& bytes, size_t secondAt);
    CorruptionCode code;
  };
  const Case cases[] = {
      {"whole", [](std::vector<uint8_t>&, size_t) {}, CorruptionCode::kNone},
      {"stream that does not inflate",
       [](std::vector<uint8_t>& bytes, size_t at) {
         bytes[at + 9] ^= 0x5A;
         StoreU32(bytes.data() + at + 4,
                  PayloadChecksum(bytes.data() + at + 8, static_cast<int64_t>(bytes.size() - at - 8)));
       },
       CorruptionCode::kBlockInflate},
      {"packed size 0", [](std::vector<uint8_t>& bytes, size_t at) { StoreU32(bytes.data() + at, 0); },
       CorruptionCode::kBlockTooSmall},
      {"block checksum", [](std::vector<uint8_t>& bytes, size_t at) { bytes[at + 4] ^= 1; },
       CorruptionCode::kBlockChecksum},
      {"packed size past the archive",
       [](std::vector<uint8_t>& bytes, size_t at) {
         StoreU32(bytes.data() + at, static_cast<uint32_t>(bytes.size() - at));
       },
       CorruptionCode::kBlockTooLarge},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> packedFirst = compressed(first);
    std::vector<uint8_t> bytes = StoredBlocks({packedFirst, compressed(second)});
    c.spoil(bytes, 8 + packedFirst.size());
    ArchiveOptions options;
    options.compressed = true;
    options.readAheadFrom = 0;  // these small blocks too
    ReadResult r = ReadBytes(bytes, FactsFor(bytes, {40, 50, 60}), options);
    EXPECT_EQ(CodeOf(r), c.code) << c.what;
    ASSERT_EQ(r.records.size(), c.code == CorruptionCode::kNone ? 3u : 2u) << c.what;
    EXPECT_EQ(r.records[1].data, Pattern(50, 2)) << c.what;
  }
}

TEST(ArchiveRecordStream, PrefixesThatCanNeverBeTakenRunToTheArchiveEnd) {
  const std::vector<uint8_t> a = Prefixed(Body("a", Pattern(10, 1)));
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> pieces;
  };
  std::vector<uint8_t> negative = a;
  StoreU32(negative.data(), 0xFFFFFFF0u);
  std::vector<uint8_t> huge = a;
  StoreU32(huge.data(), 0x7FFFFFFFu);
  const Case cases[] = {
      {"split prefix", {{a.begin(), a.begin() + 2}, {a.begin() + 2, a.end()}}},
      {"negative length", {negative, a}},
      {"length beyond any record", {huge, a, a}},
      {"length beyond the stream", {{a.begin(), a.end() - 1}}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = StoredBlocks(c.pieces);
    EXPECT_EQ(CodeOf(ReadBytes(bytes, FactsFor(bytes, {10}), Stored())), CorruptionCode::kBlockTooLarge) << c.what;
  }
}

TEST(ArchiveRecordStream, RecordCutShortIsCaughtNotOverRead) {
  // The body ends inside the data: reading the data and its checksum would go
  // past the record.
  std::vector<uint8_t> body = Body("a", Pattern(10, 1));
  body.resize(body.size() - 6);
  const std::vector<uint8_t> bytes = StoredBlocks({Prefixed(body)});
  EXPECT_EQ(CodeOf(ReadBytes(bytes, FactsFor(bytes, {10}), Stored())), CorruptionCode::kRecordChecksum);
  // A name without its NUL.
  const std::vector<uint8_t> name = {'a', 'b', 'c'};
  const std::vector<uint8_t> unterminated = StoredBlocks({Prefixed(name)});
  EXPECT_EQ(CodeOf(ReadBytes(unterminated, FactsFor(unterminated, {0}), Stored())), CorruptionCode::kRecordChecksum);
}

TEST(ArchiveRecordStream, FailedReadOfTheFileIsTheFatalMessage) {
  class Failing : public ArchiveSource {
   public:
    explicit Failing(const std::vector<uint8_t>& bytes, int64_t failAt) : bytes_(bytes), failAt_(failAt) {}
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()) + 100; }
    const uint8_t* Read(int64_t offset, size_t length, WorkBuffer& scratch) override {
      if (offset + static_cast<int64_t>(length) > failAt_) return nullptr;
      scratch.Assign(bytes_.data() + (offset - 100), length);
      return scratch.Data();
    }
    const std::vector<uint8_t>& bytes_;
    int64_t failAt_;
  };
  const std::vector<uint8_t> bytes = StoredBlocks({Prefixed(Body("a", Pattern(10, 1)))});
  const ArchiveFacts facts = FactsFor(bytes, {10});
  Failing whole(bytes, 50);
  const ArchiveLocation location = ArchiveInFile(whole.Size(), 60, 40);
  ArchiveResult check = CheckArchive(whole, location, facts);
  EXPECT_TRUE(check.readFailed);
  EXPECT_EQ(ArchiveReadFailureText(check),
            "Error code 2: failed to read archive data\r\nsize=" + std::to_string(bytes.size()) + " pos=100");
  // The checksum pass succeeds, the block read fails.
  Failing later(bytes, whole.Size());
  ArchiveReader reader(later, location.start, facts, Stored());
  later.failAt_ = 100 + 8;
  FileRecord record;
  EXPECT_TRUE(reader.Next(record).readFailed);
  EXPECT_TRUE(reader.Next(record).readFailed);  // stays failed
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

TEST(ArchiveInflate, OutputIsBoundedAndStreamsMustBeWhole) {
  const std::vector<uint8_t> zeros(5000, 0);
  for (size_t size : {size_t{1000}, size_t{1001}, size_t{5000}}) {
    std::vector<uint8_t> packed;
    ASSERT_TRUE(DeflateArchiveBlock(zeros.data(), size, 9, packed));
    WorkBuffer out;
    EXPECT_EQ(InflateArchiveBlock(packed.data(), packed.size(), out, 0, 1000), size <= 1000) << size;
    if (size <= 1000) {
      EXPECT_EQ(out.Size(), size);
    }
    // The default bound lets a builder's piece through; a stream cut short never is.
    EXPECT_TRUE(InflateArchiveBlock(packed.data(), packed.size(), out));
    EXPECT_EQ(out.Size(), size);
    EXPECT_FALSE(InflateArchiveBlock(packed.data(), packed.size() - 1, out));
  }
  WorkBuffer out;
  EXPECT_FALSE(InflateArchiveBlock(nullptr, 0, out));
}

// A stream fed in pieces of any size inflates to what one call gives; bytes
// after its end are ignored as there, a stream cut short or damaged fails and
// leaves nothing.
TEST(ArchiveInflate, StreamFedInPiecesInflatesAsAWhole) {
  std::vector<uint8_t> plain;
  for (int i = 0; i < 300000; ++i) plain.push_back(static_cast<uint8_t>((i * 7) % 251 ^ (i / 1000)));
  std::vector<uint8_t> packed;
  ASSERT_TRUE(DeflateArchiveBlock(plain.data(), plain.size(), 9, packed));
  std::vector<uint8_t> trailing = packed;
  trailing.insert(trailing.end(), {1, 2, 3});
  std::vector<uint8_t> damaged = packed;
  damaged[damaged.size() / 2] ^= 0x55;
  struct Case {
    const char* name;
    const std::vector<uint8_t>* stream;
    size_t length;
    bool whole;
  };
  const Case cases[] = {
      {"whole", &packed, packed.size(), true},
      {"bytes after the end", &trailing, trailing.size(), true},
      {"cut short", &packed, packed.size() - 1, false},
      {"damaged", &damaged, damaged.size(), false},
  };
  for (const Case& c : cases) {
    WorkBuffer once;
    const bool onceOk = InflateArchiveBlock(c.stream->data(), c.length, once);
    EXPECT_EQ(onceOk, c.whole) << c.name;
    for (size_t piece : {size_t{1}, size_t{7}, size_t{4096}, size_t{65536}, c.length}) {
      WorkBuffer out;
      StreamingInflater inflater;
      ASSERT_TRUE(inflater.Begin(c.length, out)) << c.name;
      for (size_t at = 0; at < c.length; at += piece)
        inflater.Feed(c.stream->data() + at, std::min(piece, c.length - at));
      EXPECT_EQ(inflater.Finish(), c.whole) << c.name << " in pieces of " << piece;
      if (c.whole) {
        ASSERT_EQ(out.Size(), plain.size()) << c.name << " in pieces of " << piece;
        EXPECT_EQ(std::memcmp(out.Data(), plain.data(), plain.size()), 0) << c.name << " in pieces of " << piece;
      } else {
        EXPECT_EQ(out.Capacity(), 0u) << c.name << " in pieces of " << piece;
      }
    }
  }
}

}  // namespace
}  // namespace tv
