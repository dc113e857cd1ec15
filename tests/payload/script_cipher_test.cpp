// Blowfish against the published ECB vectors, the length-trailer rule of
// enciphered blocks, and the scrambling of plain blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "payload/Blowfish.h"
#include "payload/Scramble.h"

namespace tv {
namespace {

// The cipher is checked in three layers: single blocks against known answers, then whole payload
// blocks with their length trailer, then the separate XOR scrambling of plain blocks. Bytes turns
// a 64-bit constant into eight bytes, most significant first, so keys and blocks can be written as
// plain hex numbers. The trailer tests share one key, and WithTrailer builds blocks that the
// normal enciphering path would not produce.
std::vector<uint8_t> Bytes(uint64_t v) {
  std::vector<uint8_t> out(8);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>(v >> (56 - 8 * i));
  return out;
}

struct Vector64 {
  uint64_t key;
  uint64_t plain;
  uint64_t cipher;
};

// The published known-answer vectors for 8-byte keys.
constexpr Vector64 kEcbVectors[] = {
    {0x0000000000000000, 0x0000000000000000, 0x4EF997456198DD78},
    {0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x51866FD5B85ECB8A},
    {0x3000000000000000, 0x1000000000000001, 0x7D856F9A613063F2},
    {0x1111111111111111, 0x1111111111111111, 0x2466DD878B963C9D},
    {0x0123456789ABCDEF, 0x1111111111111111, 0x61F9C3802281B096},
    {0x1111111111111111, 0x0123456789ABCDEF, 0x7D0CC630AFDA1EC7},
    {0xFEDCBA9876543210, 0x0123456789ABCDEF, 0x0ACEAB0FC6A0A28D},
    {0x7CA110454A1A6E57, 0x01A1D6D039776742, 0x59C68245EB05282B},
    {0x0131D9619DC1376E, 0x5CD54CA83DEF57DA, 0xB1B8CC0B250F09A0},
    {0x07A1133E4A0B2686, 0x0248D43806F67172, 0x1730E5778BEA1DA4},
    {0x3849674C2602319E, 0x51454B582DDF440A, 0xA25E7856CF2651EB},
    {0x04B915BA43FEB5B6, 0x42FD443059577FA2, 0x353882B109CE8F1A},
    {0x0113B970FD34F2CE, 0x059B5E0851CF143A, 0x48F4D0884C379918},
    {0x0101010101010101, 0x0123456789ABCDEF, 0xFA34EC4847B268B2},
    {0x1F1F1F1F0E0E0E0E, 0x0123456789ABCDEF, 0xA790795108EA3CAE},
    {0xE0FEE0FEF1FEF1FE, 0x0123456789ABCDEF, 0xC39E072D9FAC631D},
    {0x0123456789ABCDEF, 0x0000000000000000, 0x245946885754369A},
    {0xFEDCBA9876543210, 0xFFFFFFFFFFFFFFFF, 0x6B5C5A9C5D9E0A5A},
};

// Decryption runs on the block just encrypted, so each vector checks both directions with one key
// schedule. Both calls work in place.
TEST(ScriptBlowfish, EcbKnownAnswers) {
  for (const Vector64& v : kEcbVectors) {
    const std::vector<uint8_t> key = Bytes(v.key);
    Blowfish cipher(key);
    std::vector<uint8_t> block = Bytes(v.plain);
    cipher.EncryptEcb(block);
    EXPECT_EQ(block, Bytes(v.cipher)) << std::hex << "key " << v.key;
    cipher.DecryptEcb(block);
    EXPECT_EQ(block, Bytes(v.plain)) << std::hex << "key " << v.key;
  }
}

TEST(ScriptBlowfish, VariableLengthKeys) {
  // Key FEDCBA9876543210 cut to its first n bytes, plaintext 0123456789ABCDEF.
  const std::vector<uint8_t> full = {0xF0, 0xE1, 0xD2, 0xC3, 0xB4, 0xA5, 0x96, 0x87,
                                     0x78, 0x69, 0x5A, 0x4B, 0x3C, 0x2D, 0x1E, 0x0F};
  struct Case {
    size_t length;
    uint64_t cipher;
  };
  const Case cases[] = {{1, 0xF9AD597C49DB005E}, {8, 0xE87A244E2CC85E82}, {16, 0x93142887EE3BE15C}};
  for (const Case& c : cases) {
    // The span hands over only the first bytes of the key, so length 1 keys the cipher with F0
    // alone. This shows that the key length itself affects the result, since the block stays the
    // same across the cases.
    Blowfish cipher(std::span<const uint8_t>(full.data(), c.length));
    std::vector<uint8_t> block = Bytes(0xFEDCBA9876543210);
    cipher.EncryptEcb(block);
    EXPECT_EQ(block, Bytes(c.cipher)) << "key length " << c.length;
  }
}

const uint8_t kKey[8] = {'t', 'o', 'l', 'v', 'a', 'r', 'i', 'n'};

// The lengths 0 to 20 cover each remainder modulo 8 at least twice. The bounds n + 4 and n + 11
// enclose eight consecutive sizes, so exactly one is a multiple of 8: 4 bytes of data give a block
// of 8, and 5 bytes give 16.
TEST(ScriptBlowfish, TrailerRoundTripsEveryPaddingLength) {
  for (size_t n = 0; n <= 20; ++n) {
    std::vector<uint8_t> data(n);
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(i * 37 + 1);
    std::vector<uint8_t> block = EncipherPayloadBlock(data, kKey);
    EXPECT_EQ(block.size() % 8, 0u);
    EXPECT_GE(block.size(), n + 4);
    EXPECT_LE(block.size(), n + 11);
    // Deciphering also cuts the block back to its data length, which is why it can be compared
    // with the input directly.
    ASSERT_TRUE(DecipherPayloadBlock(block, kKey)) << n;
    EXPECT_EQ(block, data);
  }
}

// Enciphers raw bytes whose last four bytes are a chosen trailer.
std::vector<uint8_t> WithTrailer(size_t size, int32_t trailer) {
  std::vector<uint8_t> block(size, 0x5A);
  // The trailer is stored lowest byte first; the value 13 in a 16-byte block puts 0D 00 00 00 at
  // offsets 12 to 15. The cast to unsigned makes the shifts well defined for negative trailers.
  for (int i = 0; i < 4; ++i) block[size - 4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(trailer) >> (8 * i));
  Blowfish(kKey).EncryptEcb(block);
  return block;
}

// A trailer is accepted from size - 12 to size - 4 and never below zero. For 16 bytes that means 4
// to 12, and for 8 bytes 0 to 4. A refused block must come back empty, so that a caller who
// overlooks the result has no garbage to read.
TEST(ScriptBlowfish, BadBlocksAreEmptied) {
  struct Case {
    size_t size;
    int32_t trailer;
    bool accepted;
  };
  const Case cases[] = {
      {16, 4, true},    // size - 12
      {16, 12, true},   // size - 4
      {16, 3, false},   // below size - 12
      {16, 13, false},  // above size - 4
      {8, 0, true},
      {8, 4, true},
      // A single block admits -4 to 4 by the bounds alone; a negative length
      // is no data at all.
      {8, -1, false},
      {8, -4, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> block = WithTrailer(c.size, c.trailer);
    EXPECT_EQ(DecipherPayloadBlock(block, kKey), c.accepted) << c.size << " " << c.trailer;
    if (c.accepted) {
      EXPECT_EQ(block.size(), static_cast<size_t>(c.trailer));
    } else {
      EXPECT_TRUE(block.empty());
    }
  }
  // None of these sizes is a positive multiple of 8, so they are refused whatever the content, the
  // empty block included.
  for (size_t size : {0u, 4u, 7u, 9u, 15u}) {
    std::vector<uint8_t> block(size, 1);
    EXPECT_FALSE(DecipherPayloadBlock(block, kKey)) << size;
    EXPECT_TRUE(block.empty());
  }
}

// The key is applied as the bytes 44 33 22 11. FF FF FF FF becomes BB CC DD EE, and the three
// bytes left over take 44 33 22, the low bytes of the key. The operation is an XOR, so scrambling
// the result with the same key restores the input.
TEST(ScriptScramble, WordsThenRemainingBytesLowestFirst) {
  std::vector<uint8_t> block = {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00};
  UnscrambleBlock(block, 0x11223344);
  const std::vector<uint8_t> expected = {0x44, 0x33, 0x22, 0x11, 0xBB, 0xCC, 0xDD, 0xEE, 0x44, 0x33, 0x22};
  EXPECT_EQ(block, expected);
  ScrambleBlock(block, 0x11223344);
  EXPECT_EQ(block, std::vector<uint8_t>({0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0}));
}

}  // namespace
}  // namespace tv
