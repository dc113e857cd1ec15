/*
 * Converts between the bytes of a bitmap file and a BackgroundPicture, whose buffer starts after
 * the file header. ReadBitmapFile copies the bytes and lets Describe derive the size, palette and
 * pixel offsets from the info header. BitmapFileBytes and PaletteEntry rely on those offsets, so
 * the buffer and the fields must change together.
 */
#include "wizard/BackgroundPicture.h"

#include <cstring>

namespace tv {

namespace {

// Built byte by byte, so the address needs no alignment. The top byte is widened to unsigned
// first, since shifting it as an int could reach the sign bit.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr uint32_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER and the larger versions after it
constexpr uint32_t kCompressionRgb = 0;
constexpr uint32_t kCompressionBitFields = 3;

// Fills the layout fields from the info header; false when it does not hold.
// pixelsAt: where the file header says the pixels start (in the bitmap),
// honoured when it lies at or after the end of the palette.
bool Describe(BackgroundPicture& p, uint64_t pixelsAt) {
  const uint8_t* b = p.bitmap.data();
  const uint64_t size = p.bitmap.size();
  // Guards the fixed-offset reads below, the last of which ends at byte 36.
  if (size < kInfoHeaderSize) return false;
  const uint32_t headerSize = U32(b);
  if (headerSize < kInfoHeaderSize || headerSize > size) return false;
  p.width = static_cast<int32_t>(U32(b + 4));
  p.height = static_cast<int32_t>(U32(b + 8));
  p.bitCount = U16(b + 14);
  const uint32_t compression = U32(b + 16);
  const uint32_t coloursUsed = U32(b + 32);
  // INT32_MIN has no positive counterpart, so it must be ruled out before AbsoluteHeight() negates
  // the height.
  if (p.width <= 0 || p.height == 0 || p.height == INT32_MIN || p.width > 0x8000 || p.AbsoluteHeight() > 0x8000) {
    return false;
  }
  switch (p.bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return false;
  }
  uint64_t palette = coloursUsed;
  if (p.bitCount <= 8) {
    // A count of 0 stands for the full palette, 256 entries at 8 bits. A larger count than the
    // pixels can index is cut to that too.
    if (palette == 0 || palette > (1u << p.bitCount)) palette = 1u << p.bitCount;
  } else if (palette > 256) {
    return false;
  }
  uint64_t offset = headerSize;
  // A plain info header is followed by the three colour masks of a bit-field bitmap.
  if (compression == kCompressionBitFields && headerSize == kInfoHeaderSize) offset += 12;
  p.paletteOffset = static_cast<uint32_t>(offset);
  p.paletteEntries = static_cast<uint32_t>(palette);
  offset += palette * 4;
  if (pixelsAt > offset) offset = pixelsAt;
  // Checked in 64 bits before the offset is narrowed into the 32-bit field.
  if (offset > size) return false;
  p.pixelsOffset = static_cast<uint32_t>(offset);
  if (compression == kCompressionRgb || compression == kCompressionBitFields) {
    // Rows are padded to 4 bytes: 3 pixels at 24 bits are 72 bits, rounded up to 12 bytes.
    const uint64_t stride = (uint64_t{static_cast<uint32_t>(p.width)} * p.bitCount + 31) / 32 * 4;
    if (offset + stride * static_cast<uint64_t>(p.AbsoluteHeight()) > size) return false;
  } else if (p.height < 0) {
    // Run-length pixels are stored bottom-up only.
    return false;
  }
  return true;
}

}  // namespace

bool ReadBitmapFile(const uint8_t* data, size_t size, BackgroundPicture& out) {
  // Emptied first and filled only at the end from a local picture, so a failure at any step leaves
  // no half-read result.
  out = BackgroundPicture();
  if (data == nullptr || size < kBitmapFileHeaderSize || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t fileSize = U32(data + 2);
  if (fileSize <= kBitmapFileHeaderSize || fileSize > size) return false;
  BackgroundPicture p;
  // The size named in the header ends the copy, so bytes after it are dropped.
  p.bitmap.assign(data + kBitmapFileHeaderSize, data + fileSize);
  const uint32_t pixelsAt = U32(data + 10);
  // The file counts this offset from its own start, the buffer from 14 bytes later. A value inside
  // the file header becomes 0, and Describe then places the pixels straight after the palette.
  if (!Describe(p, pixelsAt > kBitmapFileHeaderSize ? pixelsAt - kBitmapFileHeaderSize : 0)) return false;
  out = std::move(p);
  return true;
}

std::vector<uint8_t> BitmapFileBytes(const BackgroundPicture& picture) {
  std::vector<uint8_t> bytes;
  if (!picture.IsLoaded()) return bytes;
  bytes.resize(kBitmapFileHeaderSize + picture.bitmap.size());
  bytes[0] = 'B';
  bytes[1] = 'M';
  PutU32(bytes.data() + 2, static_cast<uint32_t>(bytes.size()));
  PutU32(bytes.data() + 6, 0);
  // Adds back the 14 bytes that ReadBitmapFile took off, so reading the result gives the same
  // pixelsOffset.
  PutU32(bytes.data() + 10, kBitmapFileHeaderSize + picture.pixelsOffset);
  std::memcpy(bytes.data() + kBitmapFileHeaderSize, picture.bitmap.data(), picture.bitmap.size());
  return bytes;
}

uint8_t* PaletteEntry(BackgroundPicture& picture, int32_t index) {
  // The sign is tested before the cast, which would turn a negative index into a huge one. The
  // pointer leads into the picture's own buffer: writes change the picture, and replacing the
  // buffer invalidates it.
  if (!picture.IsLoaded() || index < 0 || static_cast<uint32_t>(index) >= picture.paletteEntries) return nullptr;
  return picture.bitmap.data() + picture.paletteOffset + 4 * static_cast<uint32_t>(index);
}

}  // namespace tv
