/*
 * Expands a key into subkey tables and uses them to cipher payload blocks. The constructor folds
 * the key into copies of the initial tables, then rewrites them by running the cipher over its own
 * output; afterwards the const methods just read them. EncipherPayloadBlock pads the data, adds
 * the length trailer and enciphers the result, and DecipherPayloadBlock undoes this and checks the
 * trailer. The overloads taking a key build a Blowfish for that one call.
 */
#include "payload/Blowfish.h"

#include "payload/BlowfishTables.h"

#include <algorithm>

namespace tv {
namespace {

uint32_t LoadBigEndian(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void StoreBigEndian(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

constexpr size_t kTrailerSize = 4;

}  // namespace

Blowfish::Blowfish(std::span<const uint8_t> key) : p_(blowfish_tables::kInitialP), s_(blowfish_tables::kInitialS) {
  if (key.size() > kBlowfishMaxKeySize) {
    key = key.first(kBlowfishMaxKeySize);
  }
  // An empty key would make the modulo below divide by zero.
  if (!key.empty()) {
    // The key bytes, repeated cyclically, are folded into the P-array 32
    // bits at a time, most significant byte first.
    size_t at = 0;
    // The key position carries over between entries: key bytes A, B, C give the words ABCA, then
    // BCAB.
    for (uint32_t& entry : p_) {
      uint32_t word = 0;
      for (int i = 0; i < 4; ++i) {
        word = (word << 8) | key[at];
        at = (at + 1) % key.size();
      }
      entry ^= word;
    }
  }
  // Every subkey is then replaced by the cipher of an all-zero block run
  // through the tables as they stand so far.
  uint32_t left = 0;
  // Both halves carry on from pair to pair and from the P-array into the S-boxes, so the order of
  // these loops is part of the result.
  uint32_t right = 0;
  for (size_t i = 0; i < p_.size(); i += 2) {
    EncryptBlock(left, right);
    p_[i] = left;
    p_[i + 1] = right;
  }
  for (auto& box : s_) {
    for (size_t i = 0; i < box.size(); i += 2) {
      EncryptBlock(left, right);
      box[i] = left;
      box[i + 1] = right;
    }
  }
}

uint32_t Blowfish::Feistel(uint32_t half) const {
  const uint32_t a = s_[0][half >> 24];
  const uint32_t b = s_[1][(half >> 16) & 0xFF];
  const uint32_t c = s_[2][(half >> 8) & 0xFF];
  const uint32_t d = s_[3][half & 0xFF];
  return ((a + b) ^ c) + d;
}

void Blowfish::EncryptBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left;
  uint32_t r = right;
  for (int round = 0; round < blowfish_tables::kRounds; ++round) {
    l ^= p_[round];
    r ^= Feistel(l);
    std::swap(l, r);
  }
  // The last round's swap is undone before the two remaining subkeys are applied.
  std::swap(l, r);
  r ^= p_[blowfish_tables::kRounds];
  l ^= p_[blowfish_tables::kRounds + 1];
  left = l;
  right = r;
}

void Blowfish::DecryptBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left;
  uint32_t r = right;
  // The same rounds as in encryption, with subkeys 17 down to 2, leaving 1 and 0 for the end.
  for (int round = blowfish_tables::kRounds + 1; round > 1; --round) {
    l ^= p_[round];
    r ^= Feistel(l);
    std::swap(l, r);
  }
  std::swap(l, r);
  r ^= p_[1];
  l ^= p_[0];
  left = l;
  right = r;
}

void Blowfish::EncryptEcb(std::span<uint8_t> data) const {
  for (size_t at = 0; at + kBlowfishBlockSize <= data.size(); at += kBlowfishBlockSize) {
    uint32_t l = LoadBigEndian(&data[at]);
    uint32_t r = LoadBigEndian(&data[at + 4]);
    EncryptBlock(l, r);
    StoreBigEndian(&data[at], l);
    StoreBigEndian(&data[at + 4], r);
  }
}

void Blowfish::DecryptEcb(std::span<uint8_t> data) const {
  for (size_t at = 0; at + kBlowfishBlockSize <= data.size(); at += kBlowfishBlockSize) {
    uint32_t l = LoadBigEndian(&data[at]);
    uint32_t r = LoadBigEndian(&data[at + 4]);
    DecryptBlock(l, r);
    StoreBigEndian(&data[at], l);
    StoreBigEndian(&data[at + 4], r);
  }
}

// The trailer is counted before rounding up: 4 bytes of data fit one block, (4 + 4 + 7) / 8 = 1,
// while 5 need two, 16 / 8 = 2. Empty data still takes one block.
size_t EncipheredSize(size_t dataSize) {
  return (dataSize + kTrailerSize + kBlowfishBlockSize - 1) / kBlowfishBlockSize * kBlowfishBlockSize;
}

std::vector<uint8_t> EncipherPayloadBlock(std::span<const uint8_t> data, std::span<const uint8_t> key) {
  return EncipherPayloadBlock(data, Blowfish(key));
}

std::vector<uint8_t> EncipherPayloadBlock(std::span<const uint8_t> data, const Blowfish& cipher) {
  std::vector<uint8_t> block(EncipheredSize(data.size()), 0);
  std::copy(data.begin(), data.end(), block.begin());
  const uint32_t length = static_cast<uint32_t>(data.size());
  // The trailer ends the last block and must be in place before enciphering.
  uint8_t* trailer = block.data() + block.size() - kTrailerSize;
  for (size_t i = 0; i < kTrailerSize; ++i) {
    trailer[i] = static_cast<uint8_t>(length >> (8 * i));
  }
  cipher.EncryptEcb(block);
  return block;
}

bool DecipherPayloadBlock(std::vector<uint8_t>& block, std::span<const uint8_t> key) {
  return DecipherPayloadBlock(block, Blowfish(key));
}

bool DecipherPayloadBlock(std::vector<uint8_t>& block, const Blowfish& cipher) {
  const size_t size = block.size();
  if (size < kBlowfishBlockSize || size % kBlowfishBlockSize != 0) {
    block.clear();
    return false;
  }
  cipher.DecryptEcb(block);
  const uint8_t* trailer = block.data() + size - kTrailerSize;
  const uint32_t raw = uint32_t{trailer[0]} | (uint32_t{trailer[1]} << 8) | (uint32_t{trailer[2]} << 16) |
                       (uint32_t{trailer[3]} << 24);
  const int64_t length = static_cast<int32_t>(raw);
  // Signed values let whole - 12 go below zero for an 8-byte block. For 16 bytes the accepted
  // lengths are 4 to 12.
  const int64_t whole = static_cast<int64_t>(size);
  // A single 8-byte block admits trailers down to -4; a negative length is
  // never real data, so it is refused like any other bad trailer.
  if (length < 0 || length < whole - 12 || length > whole - 4) {
    block.clear();
    return false;
  }
  // A length of 0 also leaves the block empty, so the return value alone tells it from a refusal.
  block.resize(static_cast<size_t>(length));
  return true;
}

}  // namespace tv
