// A piece that mixes incompressible files with text must pack about as small as
// the files would one by one: each file's data gets deflate codes of its own.
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>
#include <vector>

#include "archive_support.h"
#include "payload/ArchiveInflate.h"

namespace tv::archive_test {
namespace {

// Words in a pseudo-random order, as a text file has them.
std::vector<uint8_t> Text(size_t size, uint32_t seed) {
  static const char* const kWords[] = {"install", "folder",  "record",   "archive",
                                       "block",   "version", "registry", "shortcut"};
  std::vector<uint8_t> out;
  uint32_t x = seed;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    for (const char* w = kWords[(x >> 16) % 8]; *w; ++w) out.push_back(static_cast<uint8_t>(*w));
    out.push_back((x >> 24) % 9 ? ' ' : '\n');
  }
  out.resize(size);
  return out;
}

// Runs of one byte, as in images and tables.
std::vector<uint8_t> Runs(size_t size, uint32_t seed) {
  std::vector<uint8_t> out;
  uint32_t x = seed;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    out.insert(out.end(), 16 + (x >> 20) % 4000, static_cast<uint8_t>(x >> 12));
  }
  out.resize(size);
  return out;
}

std::vector<uint8_t> ZlibAt(const std::vector<uint8_t>& data, int level) {
  uLongf bound = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(bound);
  compress2(out.data(), &bound, data.data(), static_cast<uLong>(data.size()), level);
  out.resize(bound);
  return out;
}

size_t AloneSize(const std::vector<uint8_t>& data) { return ZlibAt(data, 9).size(); }

// Bytes of a 64-bit generator: evenly spread, as random or compressed data.
std::vector<uint8_t> Noise(size_t size, uint64_t seed) {
  std::vector<uint8_t> out(size);
  uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
  for (uint8_t& b : out) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    b = static_cast<uint8_t>(x >> 24);
  }
  return out;
}

std::vector<uint8_t> Inflated(const std::vector<uint8_t>& packed, size_t size) {
  std::vector<uint8_t> back(size + 1);
  uLongf length = static_cast<uLongf>(back.size());
  if (uncompress(back.data(), &length, packed.data(), static_cast<uLong>(packed.size())) != Z_OK) return {};
  back.resize(length);
  return back;
}

TEST(ArchiveCompression, MixedFilesPackAsWellAsAlone) {
  std::vector<ArchiveRecord> records;
  size_t alone = 0;
  for (uint32_t i = 0; i < 30; ++i) {
    std::vector<uint8_t> data = i % 3 == 0 ? Pattern(20000, i) : i % 3 == 1 ? Text(20000, i) : Runs(20000, i);
    alone += AloneSize(data);
    records.push_back(MakeArchiveRecord(Fields("f" + std::to_string(i)), std::move(data)));
  }
  ArchiveOutput output;
  std::string error;
  ASSERT_TRUE(WriteArchive(records, ArchiveWriteOptions{}, output, error)) << error;
  // Record and block headers cost a little; one stream over the mix without its own codes
  // per file costs about 3% here.
  EXPECT_LT(output.bytes.size(), alone + alone / 200);
}

TEST(ArchiveCompression, CutsOutsideThePieceAreIgnored) {
  const std::vector<uint8_t> data = Text(5000, 7);
  const size_t cuts[] = {0, 100, 100, 4999, 5000, 9000};
  std::vector<uint8_t> packed;
  ASSERT_TRUE(DeflateArchiveBlock(data.data(), data.size(), 9, cuts, packed));
  std::vector<uint8_t> back(data.size());
  uLongf length = static_cast<uLongf>(back.size());
  ASSERT_EQ(uncompress(back.data(), &length, packed.data(), static_cast<uLong>(packed.size())), Z_OK);
  EXPECT_EQ(back, data);
}

// Evenly spread bytes are stored at level 0 (the stream's header then names
// the fastest level), never searched for matches; text and runs, and a stretch
// too short to judge, are packed at the level asked for exactly as zlib packs
// them in one go, so a setup of text files comes out as before.
TEST(ArchiveCompression, EvenlySpreadStretchesAreStoredAndTheRestPackedAsBefore) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    bool stored;
  };
  const Case cases[] = {
      {"noise", Noise(300000, 1), true},
      {"text", Text(300000, 2), false},
      {"runs", Runs(300000, 3), false},
      {"short noise", Noise(10000, 4), false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> packed;
    ASSERT_TRUE(DeflateArchiveBlock(c.data.data(), c.data.size(), 9, packed)) << c.what;
    ASSERT_GE(packed.size(), 2u) << c.what;
    EXPECT_EQ(Inflated(packed, c.data.size()), c.data) << c.what;
    if (c.stored) {
      EXPECT_EQ(packed[1] >> 6, 0) << c.what;  // FLEVEL: the fastest
      // Five bytes of block header per 64 KiB at most, beside the zlib frame.
      EXPECT_LE(packed.size(), c.data.size() + 5 * (c.data.size() / 16384 + 2) + 6) << c.what;
    } else {
      EXPECT_EQ(packed, ZlibAt(c.data, 9)) << c.what;
    }
  }
}

TEST(ArchiveCompression, StoredAndPackedStretchesMixInOneStream) {
  std::vector<uint8_t> data;
  std::vector<size_t> cuts;
  for (uint32_t i = 0; i < 12; ++i) {
    const std::vector<uint8_t> part = i % 3 == 0   ? Noise(70000 + i * 999, i)
                                      : i % 3 == 1 ? Text(50000, i)
                                                   : Runs(90000, i);
    data.insert(data.end(), part.begin(), part.end());
    cuts.push_back(data.size());
  }
  std::vector<uint8_t> packed;
  ASSERT_TRUE(DeflateArchiveBlock(data.data(), data.size(), 9, cuts, packed));
  EXPECT_EQ(Inflated(packed, data.size()), data);
  EXPECT_LT(packed.size(), ZlibAt(data, 9).size());
}

}  // namespace
}  // namespace tv::archive_test
