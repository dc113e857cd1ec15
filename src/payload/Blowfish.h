// The payload cipher: Blowfish with 16 rounds in ECB mode, each 8-byte block
// taken as two big-endian 32-bit halves, plus the padding rule of enciphered
// payload blocks (a little-endian length trailer in the last 4 bytes).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tv {

inline constexpr size_t kBlowfishBlockSize = 8;
inline constexpr size_t kBlowfishMaxKeySize = 56;

class Blowfish {
 public:
  // Keys of 1 to 56 bytes; a longer key is cut to its first 56 bytes, and an
  // empty key folds nothing into the P-array before the tables are expanded.
  explicit Blowfish(std::span<const uint8_t> key);

  void EncryptBlock(uint32_t& left, uint32_t& right) const;
  void DecryptBlock(uint32_t& left, uint32_t& right) const;

  // ECB over whole 8-byte blocks; a trailing partial block is left as it is.
  void EncryptEcb(std::span<uint8_t> data) const;
  void DecryptEcb(std::span<uint8_t> data) const;

 private:
  uint32_t Feistel(uint32_t half) const;

  std::array<uint32_t, 18> p_;
  std::array<std::array<uint32_t, 256>, 4> s_;
};

// Size of the enciphered form of `dataSize` bytes: the data, zero padding and a
// 4-byte length trailer, rounded up to whole blocks.
size_t EncipheredSize(size_t dataSize);

// Pads `data` (zeros, then its length as a little-endian int32 in the last 4
// bytes) and enciphers it with `key`.
std::vector<uint8_t> EncipherPayloadBlock(std::span<const uint8_t> data, std::span<const uint8_t> key);
// The same with the key's tables already expanded: a stream of blocks under one
// key pays for the expansion (521 block encryptions) once.
std::vector<uint8_t> EncipherPayloadBlock(std::span<const uint8_t> data, const Blowfish& cipher);

// Deciphers a stored block in place and cuts it to the length of its trailer.
// A block whose size is not a multiple of 8 and at least 8, or whose trailer
// is negative or not between size - 12 and size - 4, is emptied and false is
// returned.
bool DecipherPayloadBlock(std::vector<uint8_t>& block, std::span<const uint8_t> key);
bool DecipherPayloadBlock(std::vector<uint8_t>& block, const Blowfish& cipher);

}  // namespace tv
