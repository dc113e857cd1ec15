// Base64 (the standard alphabet with '=' padding) for binary blobs in text
// files: the builder writes a blob that is not plain text this way in dumps and
// reads it back from project files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

// Four characters for every three bytes, the last group padded with '='.
std::string Base64Encode(const uint8_t* data, size_t size);

// Reads text written by Base64Encode; white space and '=' are skipped, so a
// wrapped or unpadded text reads as well. False on any other character
// outside the alphabet or a group of a single character, with out undefined.
bool Base64Decode(std::string_view text, std::string& out);

}  // namespace tv
