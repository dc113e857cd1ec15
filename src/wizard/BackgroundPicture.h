// The background picture: a device-independent bitmap held in memory (info
// header, optional palette, pixels), read from and written to ".BMP" bytes.
//
// Portable: the bytes come from a file or from the installation script; the
// checks keep a damaged or forged file from sending the painter outside the
// buffer.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/text/String.h"

namespace tv {

inline constexpr int32_t kBitmapFileHeaderSize = 14;

struct BackgroundPicture {
  std::vector<uint8_t> bitmap;  // everything after the 14-byte file header
  int32_t width = 0;
  int32_t height = 0;  // as stored: negative for a top-down bitmap
  int32_t bitCount = 0;
  uint32_t paletteOffset = 0;  // in bitmap
  uint32_t paletteEntries = 0;
  uint32_t pixelsOffset = 0;  // in bitmap

  bool IsLoaded() const { return !bitmap.empty(); }
  int32_t AbsoluteHeight() const { return height < 0 ? -height : height; }
};

// Reads ".BMP" file bytes: "BM", the file size of the header (the bytes it
// names must be there), then the bitmap. False, with the picture emptied,
// for anything else, including a bitmap whose header, palette or pixels do
// not fit in the bytes.
bool ReadBitmapFile(const uint8_t* data, size_t size, BackgroundPicture& out);
inline bool ReadBitmapFile(const String& bytes, BackgroundPicture& out) {
  return ReadBitmapFile(reinterpret_cast<const uint8_t*>(bytes.c_str()), static_cast<size_t>(bytes.Length()), out);
}

// True when the bytes read as a picture: the background window shows it, and
// only then are its settings and its file kept for the uninstaller.
inline bool BitmapFileLoads(const String& bytes) {
  BackgroundPicture picture;
  return ReadBitmapFile(bytes, picture);
}

// The file bytes: "BM", bitmap size + 14, two zero words, the offset of the
// pixels from the start of the file, then the bitmap. Empty when no picture
// is loaded.
std::vector<uint8_t> BitmapFileBytes(const BackgroundPicture& picture);

// The palette entry at index (4 bytes: blue, green, red, reserved), or null
// when the picture has no such entry.
uint8_t* PaletteEntry(BackgroundPicture& picture, int32_t index);

}  // namespace tv
