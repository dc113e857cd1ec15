// The table-free CRC-32 that stands in for zlib's inside the engine: the same
// values as zlib's for any bytes, fed whole or in pieces.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <random>
#include <vector>

#include "payload/BitwiseCrc32.h"

namespace tv {
namespace {

TEST(BitwiseCrc32, AsZlibWholeAndInPieces) {
  EXPECT_EQ(BitwiseCrc32(0, nullptr, 0), 0u);
  const uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(BitwiseCrc32(0, check, sizeof check), 0xCBF43926u);
  std::mt19937 random(14);
  for (size_t size : {size_t{1}, size_t{7}, size_t{64}, size_t{1000}, size_t{65537}}) {
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    const uint32_t want = static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(size)));
    EXPECT_EQ(BitwiseCrc32(0, bytes.data(), size), want) << size;
    const size_t cut = size / 3;
    EXPECT_EQ(BitwiseCrc32(BitwiseCrc32(0, bytes.data(), cut), bytes.data() + cut, size - cut), want) << size;
  }
}

}  // namespace
}  // namespace tv
