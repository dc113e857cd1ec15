/*
 * Builds archives in memory with the writer, reads them back with the reader and compares the
 * records that return with those that went in. The parameterised tests put the same records
 * through several forms of storage by way of RoundTrip, which keeps the build in the fixture so
 * that a test can also look at the raw bytes, checksum and size list. The tests after them cover
 * what one round trip would not show, such as thread counts, refused records, event order and
 * checksum arithmetic. The facts given to the reader come from the writer's own output, so a
 * mismatch has to be made after the build.
 */
#include <gtest/gtest.h>

#include "archive_support.h"

namespace tv {
namespace {

using namespace archive_test;

// One form of storage. The name becomes the suffix of the test name, so it has to be unique and
// consist of letters, digits and underscores.
struct Case {
  const char* name;
  bool compress;
  bool encipher;
  size_t pieceSize;
};

class ArchiveRoundTrip : public ::testing::TestWithParam<Case> {
 protected:
  // Replaces built_ on each call. The returned records own copies of their text and data, so they
  // stay valid after the reader inside ReadBytes is gone.
  ReadResult RoundTrip(const std::vector<ArchiveRecord>& records) {
    const Case& c = GetParam();
    built_ = Build(records, c.compress, c.encipher, c.pieceSize);
    return ReadBytes(built_.output.bytes, built_.facts, built_.options);
  }
  Built built_;
};

// With no records the reader is at its end at once, so the result rests on CheckArchive and Finish
// alone. The bare seed is also what PayloadChecksum gives for zero bytes.
TEST_P(ArchiveRoundTrip, EmptyArchiveIsNoBytesWithTheSeedChecksum) {
  ReadResult r = RoundTrip({});
  EXPECT_TRUE(r.result.Ok());
  EXPECT_TRUE(built_.output.bytes.empty());
  EXPECT_EQ(built_.output.checksum, kChecksumSeed);
  EXPECT_TRUE(r.records.empty());
}

TEST_P(ArchiveRoundTrip, OneEmptyFile) {
  ReadResult r = RoundTrip({MakeArchiveRecord(Fields("empty.txt"), {})});
  ASSERT_TRUE(r.result.Ok()) << ToInt(r.result.code);
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0].name, "empty.txt");
  EXPECT_TRUE(r.records[0].data.empty());
  // FactsOf takes the record count from the length of this list, so a file without data still
  // needs its entry of 0 to be counted.
  EXPECT_EQ(built_.output.sizeList, std::vector<int32_t>{0});
}

TEST_P(ArchiveRoundTrip, EveryFieldComesBack) {
  std::vector<ArchiveRecord> records;
  FileRecordFields a = Fields("bin\\app.exe", FileKind::kInstallFolder);
  // The shortcut bit matters for the icon: this record gets its icon back, while the second one
  // has an icon but no such bit and comes back with an empty string.
  a.flags = FileFlag::kDesktopShortcut | FileFlag::kOnlyIfMissing | FileFlag::kKeepAtUninstall;
  a.attributes = 0x21;
  a.label = "App \xC3\xA9";
  a.icon = "app.ico";
  a.arguments = "~\"C:\\x.exe\" /y";
  a.destination = "%InstallDir%\\bin\\";
  a.workingFolder = "%InstallDir%";
  records.push_back(MakeArchiveRecord(a, Pattern(1000, 1)));
  FileRecordFields b = Fields("setup.msi", FileKind::kMsiPackage);
  b.flags = FileFlag::kRemovePackageAtUninstall;
  b.icon = "not stored: flags have no shortcut bit";
  b.packageOption = -7;
  b.date = FileStamp{};  // no date
  records.push_back(MakeArchiveRecord(b, Pattern(3, 2)));

  ReadResult r = RoundTrip(records);
  ASSERT_TRUE(r.result.Ok()) << ToInt(r.result.code);
  ASSERT_EQ(r.records.size(), 2u);
  const ReadRecord& ra = r.records[0];
  EXPECT_EQ(ra.name, a.name);
  EXPECT_EQ(ra.kind, a.kind);
  EXPECT_EQ(ra.flags, a.flags);
  EXPECT_EQ(ra.attributes, a.attributes);
  EXPECT_EQ(ra.date.year, 2024);
  // Fields sets the time 1:30:15. An odd second would be lost by a format that counts in steps of
  // two seconds.
  EXPECT_EQ(ra.date.second, 15);
  EXPECT_EQ(ra.label, a.label);
  EXPECT_EQ(ra.icon, a.icon);
  EXPECT_EQ(ra.arguments, a.arguments);
  EXPECT_EQ(ra.destination, a.destination);
  EXPECT_EQ(ra.workingFolder, a.workingFolder);
  EXPECT_EQ(ra.data, Pattern(1000, 1));
  const ReadRecord& rb = r.records[1];
  EXPECT_EQ(rb.kind, FileKind::kMsiPackage);
  EXPECT_EQ(rb.icon, "");
  EXPECT_EQ(rb.packageOption, -7);
  EXPECT_FALSE(rb.date.HasDate());
  EXPECT_EQ(rb.data, Pattern(3, 2));
}

TEST_P(ArchiveRoundTrip, ManySmallFiles) {
  std::vector<ArchiveRecord> records;
  // Sizes run from 0 to 96 and start again, so records 0, 97, 194 and so on are empty. In the
  // forms with pieces of 64 and 61 bytes the larger records cannot fit in one piece.
  for (int i = 0; i < 600; ++i)
    records.push_back(MakeArchiveRecord(Fields("f" + std::to_string(i) + ".dat"),
                                        Pattern(static_cast<size_t>(i % 97), i)));
  ReadResult r = RoundTrip(records);
  ASSERT_TRUE(r.result.Ok()) << ToInt(r.result.code);
  ASSERT_EQ(r.records.size(), 600u);
  for (int i = 0; i < 600; ++i) {
    EXPECT_EQ(r.records[i].name, "f" + std::to_string(i) + ".dat");
    EXPECT_EQ(r.records[i].data, Pattern(static_cast<size_t>(i % 97), i));
  }
}

TEST_P(ArchiveRoundTrip, FileLargerThanOneBlock) {
  // Derived from the piece size so that the file outgrows one block in each form: with pieces of
  // 64 bytes it has 64 + 12345 = 12409 bytes.
  const size_t size = GetParam().pieceSize + 12345;
  std::vector<ArchiveRecord> records;
  records.push_back(MakeArchiveRecord(Fields("small-before"), Pattern(10, 3)));
  records.push_back(MakeArchiveRecord(Fields("big.bin"), Pattern(size, 4)));
  records.push_back(MakeArchiveRecord(Fields("small-after"), Pattern(10, 5)));
  ReadResult r = RoundTrip(records);
  ASSERT_TRUE(r.result.Ok()) << ToInt(r.result.code);
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[1].data, Pattern(size, 4));
  // The small record behind the big one shows that the reader finds the next record boundary after
  // the last piece of streamed data.
  EXPECT_EQ(r.records[2].data, Pattern(10, 5));
  EXPECT_GE(Blocks(built_.output.bytes).size(), 2u);
}

// The first four forms are the combinations of compressing and enciphering at the normal piece
// size. The last two use tiny pieces, so that even short records run across block ends; 61 is not
// a multiple of four, which puts those ends at uneven offsets.
INSTANTIATE_TEST_SUITE_P(Forms, ArchiveRoundTrip,
                         ::testing::Values(Case{"compressed", true, false, kArchivePieceSize},
                                           Case{"enciphered", true, true, kArchivePieceSize},
                                           Case{"stored", false, false, kArchivePieceSize},
                                           Case{"storedEnciphered", false, true, kArchivePieceSize},
                                           Case{"smallPieces", true, false, 64},
                                           Case{"smallPiecesEnciphered", true, true, 61}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ArchiveWriter, SameInputsGiveTheSameBytesWhateverTheThreads) {
  std::vector<ArchiveRecord> records;
  // Each record has at least 5000 bytes, more than one piece of 4096, so there are many pieces to
  // share out among seven threads.
  for (int i = 0; i < 40; ++i)
    records.push_back(MakeArchiveRecord(Fields("f" + std::to_string(i)), Pattern(5000 + i, i)));
  const Built one = Build(records, true, true, 4096, 1);
  const Built many = Build(records, true, true, 4096, 7);
  // A second build with the same thread count catches bytes that depend on the timing of a run
  // rather than on the number of threads.
  const Built again = Build(records, true, true, 4096, 7);
  EXPECT_EQ(one.output.bytes, many.output.bytes);
  EXPECT_EQ(many.output.bytes, again.output.bytes);
  EXPECT_EQ(one.output.checksum, many.output.checksum);
}

TEST(ArchiveWriter, NoLengthPrefixIsSplitBetweenPieces) {
  // Pieces of 10 bytes with records whose bodies end at every offset inside a
  // piece: the reader would get stuck on a split prefix.
  for (size_t piece = 8; piece <= 13; ++piece) {
    std::vector<ArchiveRecord> records;
    // Name lengths cycle through 1 to 5 and data sizes through 0 to 6. The pair repeats only after
    // 35 records, so these 30 all differ in shape and shift the next prefix by varying amounts.
    for (int i = 0; i < 30; ++i)
      records.push_back(MakeArchiveRecord(Fields(std::string(1 + i % 5, 'n')), Pattern(i % 7, i)));
    const Built built = Build(records, false, false, piece);
    ReadResult r = ReadBytes(built.output.bytes, built.facts, built.options);
    EXPECT_TRUE(r.result.Ok()) << "piece " << piece << " code " << ToInt(r.result.code);
    EXPECT_EQ(r.records.size(), 30u);
  }
}

TEST(ArchiveWriter, RefusesRecordsThatCannotBeStored) {
  struct Bad {
    const char* what;
    ArchiveRecord record;
  };
  ArchiveRecord noName = MakeArchiveRecord(Fields(""), {});
  ArchiveRecord nulInText = MakeArchiveRecord(Fields("a"), {});
  // The explicit length keeps the NUL and the "y"; built from the literal alone the string would
  // end after "x".
  nulInText.fields.destination = std::string("x\0y", 3);
  ArchiveRecord tooLarge = MakeArchiveRecord(Fields("a"), {});
  // Only the stated size goes one past the limit. No data of that size is allocated, so the writer
  // has to refuse by the number.
  tooLarge.dataSize = int64_t{kMaxRecordDataSize} + 1;
  ArchiveRecord unreadable;
  unreadable.fields = Fields("gone.txt");
  unreadable.dataSize = 10;
  // The stated size of 10 is acceptable, so the failure comes from the callback when the data is
  // asked for.
  unreadable.readData = [](uint64_t, uint8_t*, size_t) { return false; };
  for (const Bad& bad :
       {Bad{"no name", noName}, Bad{"NUL", nulInText}, Bad{"too large", tooLarge}, Bad{"unreadable", unreadable}}) {
    ArchiveOutput output;
    std::string error;
    EXPECT_FALSE(WriteArchive({bad.record}, ArchiveWriteOptions{}, output, error)) << bad.what;
    EXPECT_FALSE(error.empty()) << bad.what;
  }
}

TEST(ArchiveReader, EventsFollowTheReadingSteps) {
  // Three records, the second spanning four blocks: the progress moves once
  // per record, when its fields are read, and not while the blocks of its data
  // are read.
  std::vector<ArchiveRecord> records;
  records.push_back(MakeArchiveRecord(Fields("a"), Pattern(4, 1)));
  records.push_back(MakeArchiveRecord(Fields("b"), Pattern(250, 2)));
  records.push_back(MakeArchiveRecord(Fields("c"), Pattern(4, 3)));
  // Neither small record fills a piece of 100 bytes, while the 250 bytes of "b" need several.
  const Built built = Build(records, true, false, 100);
  EventLog log;
  ReadResult r = ReadBytes(built.output.bytes, built.facts, built.options, &log);
  ASSERT_TRUE(r.result.Ok());
  // The fields of "b" and "c" lie in the block before their data ends.
  const std::vector<std::string> expected = {"s62", "p21", "s54", "p26", "s29", "p28", "p48",
                                             "s29", "s29", "s29", "p69", "s29", "p91"};
  EXPECT_EQ(log.events, expected);
}

TEST(ArchiveReader, ArchiveKeptInTheFileIsReadThroughTheSource) {
  // A file source that serves reads into its scratch buffer, as the engine's
  // file-backed source does.
  class FileLike : public ArchiveSource {
   public:
    explicit FileLike(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }
    // The returned pointer leads into scratch, so it holds only until scratch is assigned again. A
    // range outside the file gives nullptr.
    const uint8_t* Read(int64_t offset, size_t length, WorkBuffer& scratch) override {
      if (offset < 0 || static_cast<size_t>(offset) + length > bytes_.size()) return nullptr;
      scratch.Assign(bytes_.data() + offset, length);
      return scratch.Data();
    }
    // Public so that the test can lengthen the file after the first read.
    std::vector<uint8_t> bytes_;
  };
  std::vector<ArchiveRecord> records;
  records.push_back(MakeArchiveRecord(Fields("a"), Pattern(70000, 1)));
  const Built built = Build(records, true, false, 1000);
  std::vector<uint8_t> file(300, 0xEE);  // headers, then the section up to the archive
  file.insert(file.end(), built.output.bytes.begin(), built.output.bytes.end());
  FileLike source(file);
  // 200 + 100 = 300 is the length of the filler, which is where the archive begins.
  const ArchiveLocation location = ArchiveInFile(static_cast<int64_t>(file.size()), 200, 100);
  ReadResult r = ReadArchive(source, location, built.facts, built.options);
  ASSERT_TRUE(r.result.Ok()) << ToInt(r.result.code);
  EXPECT_EQ(r.records[0].data, Pattern(70000, 1));

  // One byte appended to the file after the build: the archive no longer ends
  // where the file ends.
  source.bytes_.push_back(0);
  const ArchiveLocation longer = ArchiveInFile(static_cast<int64_t>(source.bytes_.size()), 200, 100);
  EXPECT_EQ(ReadArchive(source, longer, built.facts, built.options).result.code, CorruptionCode::kArchiveLength);
}

TEST(ArchiveChecksum, PiecesGiveTheOneShotSum) {
  // 1031 is 4 * 257 + 3, so bytes are left over after the last group of four.
  const std::vector<uint8_t> bytes = Pattern(1031, 9);
  const uint32_t whole = PayloadChecksum(bytes.data(), static_cast<int64_t>(bytes.size()));
  // The odd steps and 2 cut groups of four apart between calls, so the accumulator has to carry a
  // partial group over. 64 and 1000 keep the groups whole until the last call.
  for (size_t step : {1u, 2u, 3u, 5u, 7u, 64u, 1000u}) {
    ChecksumAccumulator sum;
    for (size_t at = 0; at < bytes.size(); at += step) sum.Add(bytes.data() + at, std::min(step, bytes.size() - at));
    EXPECT_EQ(sum.Value(), whole) << "step " << step;
  }
}

TEST(ArchiveChecksum, TrailingHighBytesCountAsNegative) {
  const uint8_t abc[] = {'a', 'b', 'c'};
  EXPECT_EQ(PayloadChecksum(abc, 3), kChecksumSeed + 0x61 + 0x62 + 0x63 + 3);
  // The first four bytes add 1, the left-over 0xFF adds -1 as a signed byte, and the length adds
  // 5, so the result is the seed plus 5. Taken as unsigned, 0xFF would add 255.
  const uint8_t high[] = {1, 0, 0, 0, 0xFF};
  EXPECT_EQ(PayloadChecksum(high, 5), kChecksumSeed + 1 - 1 + 5);
  // Without usable bytes the result is the seed alone; the length is not added either.
  EXPECT_EQ(PayloadChecksum(nullptr, 5), kChecksumSeed);
  EXPECT_EQ(PayloadChecksum(abc, 0), kChecksumSeed);
  EXPECT_EQ(PayloadChecksum(abc, -1), kChecksumSeed);
}

}  // namespace
}  // namespace tv
