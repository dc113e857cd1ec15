// The bytes of a small ".BMP" file that the background picture reader
// accepts (2 x 2 pixels, 24 bits), for tests that need a real picture.
#pragma once

#include <cstdint>
#include <string>

namespace tvtest {

inline std::string SmallBitmapFile() {
  const uint32_t stride = 8;  // 2 pixels of 3 bytes, padded to 4
  std::string b(14 + 40 + 2 * stride, '\0');
  auto put32 = [&b](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  put32(10, 14 + 40);
  put32(14, 40);  // info header size
  put32(18, 2);   // width
  put32(22, 2);   // height
  b[26] = 1;      // planes
  b[28] = 24;     // bits per pixel
  for (size_t i = 54; i < b.size(); ++i) b[i] = static_cast<char>(0x80);
  return b;
}

}  // namespace tvtest
