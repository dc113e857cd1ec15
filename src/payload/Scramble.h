// The light scrambling of a payload block that is not enciphered: each whole
// little-endian 32-bit word is XORed with the key (the script checksum), and
// each of the one to three bytes that remain with the key byte at the same
// position, lowest byte first. XOR is its own inverse, so the same pass
// scrambles (builder) and unscrambles (engine).
#pragma once

#include <cstdint>
#include <span>

namespace tv {

void UnscrambleBlock(std::span<uint8_t> block, uint32_t key);
void ScrambleBlock(std::span<uint8_t> block, uint32_t key);

}  // namespace tv
