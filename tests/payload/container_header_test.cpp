/*
 * Encodes payload headers, damages chosen fields and checks what the decoder makes of them.
 * BuildPayload produces a well-formed header followed by filler for the script block and archive;
 * most tests then overwrite bytes at the fixed offsets below, or cut the buffer short, before
 * decoding. The outcome is one of three kinds: accepted, corrupt with a code that names the
 * failing field, or another engine version, which has a status of its own. The offsets hold only
 * for a version text of six characters, so a longer or shorter one shifts them all.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "payload/ByteSink.h"
#include "payload/PayloadHeader.h"

namespace tv {
namespace {

// Offsets of the fixed fields in an encoded header ("31.0.1" and its NUL take 7 bytes).
constexpr size_t kPackedSizeAt = 15;
// The packed size at 15 and two checksums, four bytes each, come before this: 15 + 12 = 27.
constexpr size_t kPayloadSizeAt = 27;
constexpr size_t kRecordCountAt = 31;
constexpr size_t kArchiveSizeAt = 35;
// The archive size at 35 and the archive checksum at 39 come before it. Entries take four bytes,
// so the second one is at 47.
constexpr size_t kSizeListAt = 43;

// headerSize is kept beside the bytes because it varies with the number of records and the key,
// and tests need it to find the script block.
struct Built {
  std::vector<uint8_t> bytes;
  size_t headerSize = 0;
};

// A header followed by its script block and archive, as the builder lays them out.
Built BuildPayload(std::vector<int32_t> sizes, uint32_t options = 0, int32_t packed = 16, int32_t archive = 8) {
  PayloadHeaderFields fields;
  fields.productOptions = options;
  fields.scriptPackedSize = packed;
  fields.scriptChecksum = 0x01020304;
  fields.engineChecksum = 0x0A0B0C0D;
  fields.archiveSize = archive;
  fields.archiveChecksum = 0xCAFEF00D;
  static const uint8_t key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // Set in both cases; the options decide whether the key goes into the header.
  fields.cipherKey = key;
  const size_t headerSize = PayloadHeaderSize(sizes.size(), options & ProductOption::kEnciphered);
  // The payload size counts the header itself as well as the script block and the archive.
  fields.payloadSize = static_cast<int32_t>(headerSize) + packed + archive;
  ByteSink sink;
  EncodePayloadHeader(fields, sizes, sink);
  // Keeps the size calculation and the encoder in step. The payload size above was computed before
  // encoding and would be wrong if they differed.
  EXPECT_EQ(sink.Size(), headerSize);
  // Each filler byte holds its distance from the end of the header, so with a packed size of 16
  // the script block starts with 0 and the archive with 16. A wrong offset shows up as a wrong
  // byte.
  for (int32_t i = 0; i < packed + archive; ++i) sink.U8(static_cast<uint8_t>(i));
  return {sink.Take(), headerSize};
}

// Overwrites four bytes in place, low byte first. The caller keeps the offset plus four within the
// vector.
void Put(std::vector<uint8_t>& bytes, size_t at, uint32_t value) { StoreU32(bytes.data() + at, value); }

TEST(PayloadHeader, RoundTripsEveryField) {
  for (uint32_t options : {0u, ProductOption::kEnciphered | ProductOption::kKeepAfterSection}) {
    // The sizes include both ends of the accepted range, 0 and the maximum. Three entries make a
    // header of 43 + 12 = 55 bytes, or 63 with the key.
    Built built = BuildPayload({0, 5, kMaxRecordDataSize}, options, 16, 8);
    PayloadHeader h;
    HeaderResult r = DecodePayloadHeader(built.bytes.data(), built.bytes.size(), h);
    ASSERT_EQ(r.status, HeaderStatus::kOk) << ToInt(r.code);
    EXPECT_EQ(h.magic, kPayloadMagic);
    EXPECT_EQ(std::string(h.engineVersion, h.engineVersionLength), "31.0.1");
    EXPECT_EQ(h.productOptions, options);
    EXPECT_EQ(h.scriptPackedSize, 16);
    EXPECT_EQ(h.scriptChecksum, 0x01020304u);
    EXPECT_EQ(h.engineChecksum, 0x0A0B0C0Du);
    EXPECT_EQ(h.payloadSize, static_cast<int32_t>(built.bytes.size()));
    EXPECT_EQ(h.recordCount, 3);
    EXPECT_EQ(h.archiveSize, 8);
    EXPECT_EQ(h.archiveChecksum, 0xCAFEF00Du);
    EXPECT_EQ(SizeListEntry(h, 0), 0);
    EXPECT_EQ(SizeListEntry(h, 1), 5);
    EXPECT_EQ(SizeListEntry(h, 2), kMaxRecordDataSize);
    EXPECT_EQ(h.enciphered, (options & ProductOption::kEnciphered) != 0);
    if (h.enciphered) {
      // The last of the eight key bytes, so a key copied short would be noticed.
      EXPECT_EQ(h.cipherKey[7], 8);
    }
    EXPECT_EQ(h.scriptOffset, built.headerSize);
    EXPECT_EQ(h.archiveOffset, built.headerSize + 16);
    EXPECT_EQ(built.bytes[h.scriptOffset], 0);
    EXPECT_EQ(built.bytes[h.archiveOffset], 16);
  }
}

TEST(PayloadHeader, WithNoRecordsTheHeaderEndsAfterTheArchiveChecksumOrTheKey) {
  Built plain = BuildPayload({}, 0);
  EXPECT_EQ(plain.headerSize, kSizeListAt);
  Built keyed = BuildPayload({}, ProductOption::kEnciphered);
  EXPECT_EQ(keyed.headerSize, kSizeListAt + kCipherKeySize);
  PayloadHeader h;
  EXPECT_EQ(DecodePayloadHeader(keyed.bytes.data(), keyed.bytes.size(), h).status, HeaderStatus::kOk);
  EXPECT_EQ(h.scriptOffset, kSizeListAt + kCipherKeySize);
}

// One damaged field: four bytes at the offset are replaced by the value, and the decoder has to
// answer with the code.
struct HeaderCase {
  const char* name;
  size_t at;
  uint32_t value;
  CorruptionCode code;  // kNone: accepted
};

class PayloadHeaderChecks : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(PayloadHeaderChecks, EachFieldIsCheckedWithItsCode) {
  const HeaderCase& c = GetParam();
  // A generous script block so that the largest accepted packed size is not cut off by the
  // range; the decoder checks packed sizes against the bytes present after its own check.
  Built built = BuildPayload({1, 2}, 0, 16, 8);
  std::vector<uint8_t> bytes = built.bytes;
  // Grows the buffer to just the header and a script block of the largest size. The archive's 8
  // bytes are then absent, and the header is still accepted.
  if (c.at == kPackedSizeAt && c.value == 0x31FFFFFu) bytes.resize(built.headerSize + c.value);
  Put(bytes, c.at, c.value);
  PayloadHeader h;
  HeaderResult r = DecodePayloadHeader(bytes.data(), bytes.size(), h);
  if (c.code == CorruptionCode::kNone) {
    EXPECT_EQ(r.status, HeaderStatus::kOk) << ToInt(r.code);
  } else {
    EXPECT_EQ(r.status, HeaderStatus::kCorrupt);
    EXPECT_EQ(ToInt(r.code), ToInt(c.code));
  }
}

// Negative values are written as their unsigned bit patterns, so 0xFFFFFFFF stands for -1. Limits
// are tried on both sides: a packed size of 0x31FFFFF passes and 0x3200000 fails, a list entry of
// 0x40000000 passes and 0x40000001 fails. A payload size of 0 passes although the buffer is
// longer.
INSTANTIATE_TEST_SUITE_P(
    Fields, PayloadHeaderChecks,
    ::testing::Values(HeaderCase{"magic", 0, 0xA4F23DE4u, CorruptionCode::kBadMagic},
                      HeaderCase{"packed0", kPackedSizeAt, 0, CorruptionCode::kBadScriptPackedSize},
                      HeaderCase{"packedNegative", kPackedSizeAt, 0xFFFFFFFFu, CorruptionCode::kBadScriptPackedSize},
                      HeaderCase{"packedMax", kPackedSizeAt, 0x31FFFFFu, CorruptionCode::kNone},
                      HeaderCase{"packedTooBig", kPackedSizeAt, 0x3200000u, CorruptionCode::kBadScriptPackedSize},
                      HeaderCase{"payloadNegative", kPayloadSizeAt, 0x80000000u, CorruptionCode::kNegativePayloadSize},
                      HeaderCase{"payloadZero", kPayloadSizeAt, 0, CorruptionCode::kNone},
                      HeaderCase{"countNegative", kRecordCountAt, 0xFFFFFFFFu, CorruptionCode::kNegativeRecordCount},
                      HeaderCase{"archiveNegative", kArchiveSizeAt, 0xFFFFFFFEu, CorruptionCode::kNegativeArchiveSize},
                      HeaderCase{"sizeMax", kSizeListAt, 0x40000000u, CorruptionCode::kNone},
                      HeaderCase{"sizeTooBig", kSizeListAt + 4, 0x40000001u, CorruptionCode::kBadSizeListEntry},
                      HeaderCase{"sizeNegative", kSizeListAt, 0xFFFFFFFFu, CorruptionCode::kBadSizeListEntry},
                      // More records than the payload holds size list entries for.
                      HeaderCase{"countTooBig", kRecordCountAt, 0x10000000u, CorruptionCode::kBadSizeListEntry},
                      // A packed size larger than the bytes that follow the header.
                      HeaderCase{"packedBeyondPayload", kPackedSizeAt, 1000, CorruptionCode::kBadScriptPackedSize}),
    [](const ::testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

TEST(PayloadHeader, AnotherEngineVersionIsAMismatchNotACode) {
  Built built = BuildPayload({}, 0);
  // The version text starts at offset 4 after the magic, so its sixth character is at 9.
  built.bytes[9] = '2';  // "31.0.2"
  PayloadHeader h;
  HeaderResult r = DecodePayloadHeader(built.bytes.data(), built.bytes.size(), h);
  EXPECT_EQ(r.status, HeaderStatus::kVersionMismatch);
  // The version found is still handed out on a mismatch, so a caller can tell which one it was.
  EXPECT_EQ(std::string(h.engineVersion, h.engineVersionLength), "31.0.2");
}

TEST(PayloadHeader, AFailingFieldStopsBeforeAnyLaterOneIsRead) {
  // Negative record count and negative archive size: the record count is read first.
  Built built = BuildPayload({}, 0);
  Put(built.bytes, kRecordCountAt, 0xFFFFFFFFu);
  Put(built.bytes, kArchiveSizeAt, 0xFFFFFFFFu);
  PayloadHeader h;
  // Compared as a number, so that renumbering the codes would be noticed as well.
  EXPECT_EQ(ToInt(DecodePayloadHeader(built.bytes.data(), built.bytes.size(), h).code), 27);
}

TEST(PayloadHeader, EveryTruncationFailsWithoutReadingOutside) {
  // Two entries and the key give a header of 43 + 8 + 8 = 59 bytes, and the script block adds 4.
  // Lengths 0 to 62 are tried; with no archive, 63 would be complete.
  Built built = BuildPayload({3, 4}, ProductOption::kEnciphered, 4, 0);
  for (size_t size = 0; size < built.headerSize + 4; ++size) {
    // A copy of exactly size bytes, so the sanitizer sees any read beyond them.
    std::vector<uint8_t> cut(built.bytes.begin(), built.bytes.begin() + size);
    PayloadHeader h;
    HeaderResult r = DecodePayloadHeader(cut.data(), cut.size(), h);
    EXPECT_EQ(r.status, HeaderStatus::kCorrupt) << size;
    EXPECT_NE(r.code, CorruptionCode::kNone) << size;
  }
}

}  // namespace
}  // namespace tv
