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
  static const char* const kWords[] = {"install", "folder", "record", "archive", "block",
                                       "version", "registry", "shortcut"};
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

size_t AloneSize(const std::vector<uint8_t>& data) {
  uLongf bound = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(bound);
  compress2(out.data(), &bound, data.data(), static_cast<uLong>(data.size()), 9);
  return bound;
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

}  // namespace
}  // namespace tv::archive_test
