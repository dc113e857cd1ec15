// SHA-256 of a byte range, as package managers check a downloaded installer
// against its manifest.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tv {

// The digest as 64 upper-case hexadecimal digits.
std::string Sha256Hex(std::span<const uint8_t> bytes);

}  // namespace tv
