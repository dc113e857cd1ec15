// The background picture's ".BMP" bytes: read, checked and written back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "wizard/BackgroundPicture.h"

namespace tv {
namespace {

// Stores v low byte first, as bitmap headers hold their numbers, whatever the byte order of the
// machine. It overwrites in place, so b must already hold at + 4 bytes.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// A 4 x 2 picture of 8 bits per pixel with a two-entry palette.
std::vector<uint8_t> SmallBitmapFile(int32_t height = 2, uint16_t bits = 8, uint32_t coloursUsed = 2) {
  // Only depths up to 8 bits carry a palette here. With coloursUsed 0 no entry is written at all,
  // which the case without its palette relies on.
  const uint32_t palette = bits <= 8 ? coloursUsed : 0;
  // Rows are padded to whole 4-byte units: 4 pixels of 8 bits take 4 bytes, 4 pixels of 24 bits
  // take 12.
  const uint32_t stride = (4u * bits + 31) / 32 * 4;
  const uint32_t pixels = stride * static_cast<uint32_t>(height < 0 ? -height : height);
  std::vector<uint8_t> b(14 + 40 + palette * 4 + pixels, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, 14 + 40 + palette * 4);
  Put32(b, 14, 40);
  Put32(b, 18, 4);
  // A negative height is stored as its two's complement and marks a top-down picture; the pixel
  // count above uses its absolute value.
  Put32(b, 22, static_cast<uint32_t>(height));
  b[26] = 1;
  b[28] = static_cast<uint8_t>(bits);
  Put32(b, 14 + 32, coloursUsed);
  // Palette: entry 0 white, entry 1 red; pixels alternate.
  if (palette >= 2) {
    b[54] = b[55] = b[56] = 0xFF;
    // Palette entries are blue, green, red and a spare byte, so entry 1 starts at 58 and its red
    // is at 60.
    b[58 + 2] = 0xFF;
  }
  for (uint32_t i = 0; i < pixels; ++i) b[14 + 40 + palette * 4 + i] = static_cast<uint8_t>(i & 1);
  return b;
}

TEST(BackgroundPictureFile, ReadsTheBitmapAfterTheFileHeaderAndWritesTheSameBytes) {
  const std::vector<uint8_t> file = SmallBitmapFile();
  BackgroundPicture p;
  ASSERT_TRUE(ReadBitmapFile(file.data(), file.size(), p));
  EXPECT_EQ(p.width, 4);
  EXPECT_EQ(p.height, 2);
  EXPECT_EQ(p.bitCount, 8);
  EXPECT_EQ(p.paletteEntries, 2u);
  // Offsets count from the info header, because the 14-byte file header is not kept: the palette
  // is at 54 - 14 = 40, the pixels at 40 + 2 * 4 = 48.
  EXPECT_EQ(p.paletteOffset, 40u);
  EXPECT_EQ(p.pixelsOffset, 48u);
  EXPECT_EQ(p.bitmap.size(), file.size() - 14);
  EXPECT_EQ(BitmapFileBytes(p), file);
  ASSERT_NE(PaletteEntry(p, 1), nullptr);
  EXPECT_EQ(PaletteEntry(p, 1)[2], 0xFF);
  EXPECT_EQ(PaletteEntry(p, 2), nullptr);
  EXPECT_EQ(PaletteEntry(p, -1), nullptr);
}

TEST(BackgroundPictureFile, PixelsWhereTheFileHeaderSaysWhenThereIsAGap) {
  std::vector<uint8_t> file = SmallBitmapFile();
  // Four bytes of padding after the palette, as some tools write.
  file.insert(file.begin() + 14 + 40 + 8, 4, 0xEE);
  Put32(file, 2, static_cast<uint32_t>(file.size()));
  Put32(file, 10, 14 + 40 + 8 + 4);
  BackgroundPicture p;
  ASSERT_TRUE(ReadBitmapFile(file.data(), file.size(), p));
  EXPECT_EQ(p.pixelsOffset, 52u);
  // The second pixel is 1. Had the pixels been taken from right behind the palette, this would be
  // a padding byte, 0xEE.
  EXPECT_EQ(p.bitmap[p.pixelsOffset + 1], 1);
  EXPECT_EQ(BitmapFileBytes(p), file);
  // An offset inside the palette is not believed.
  Put32(file, 10, 14 + 20);
  ASSERT_TRUE(ReadBitmapFile(file.data(), file.size(), p));
  // 14 + 20 = 34 lies before the palette's end at 62, so the pixels are taken from directly behind
  // the palette: 62 - 14 = 48.
  EXPECT_EQ(p.pixelsOffset, 48u);
}

TEST(BackgroundPictureFile, OtherLayoutsThatHold) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ok;
  } cases[] = {
      {"top-down", SmallBitmapFile(-2), true},
      {"24 bits", SmallBitmapFile(2, 24, 0), true},
      {"32 bits", SmallBitmapFile(2, 32, 0), true},
      // No colour count: the full 256-entry palette must be there.
      {"8 bits without its palette", SmallBitmapFile(2, 8, 0), false},
  };
  for (const auto& c : cases) {
    BackgroundPicture p;
    EXPECT_EQ(ReadBitmapFile(c.bytes.data(), c.bytes.size(), p), c.ok) << c.what;
  }
}

TEST(BackgroundPictureFile, AnythingElseLeavesThePictureUnloaded) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  auto notBm = SmallBitmapFile();
  notBm[1] = 'N';
  cases.push_back({"no BM", notBm});
  auto longer = SmallBitmapFile();
  Put32(longer, 2, static_cast<uint32_t>(longer.size() + 1));
  cases.push_back({"file size beyond the bytes", longer});
  auto shortPixels = SmallBitmapFile();
  // The bytes are all there, but the header claims one fewer. The claimed size is the limit, so
  // the last pixel counts as absent.
  Put32(shortPixels, 2, static_cast<uint32_t>(shortPixels.size() - 1));
  cases.push_back({"pixels cut short", shortPixels});
  auto wide = SmallBitmapFile();
  // One row would take 0x80000000 bytes and two rows 2^32, which is 0 in 32 bits. The size check
  // has to hold without that wrap.
  Put32(wide, 18, 0x7FFFFFFF);
  cases.push_back({"width beyond the pixels", wide});
  auto bits = SmallBitmapFile();
  bits[28] = 7;
  cases.push_back({"7 bits per pixel", bits});
  auto header = SmallBitmapFile();
  Put32(header, 14, 0x1000);
  cases.push_back({"info header beyond the bytes", header});
  auto tiny = SmallBitmapFile();
  tiny.resize(20);
  // The size field is kept in step with the 20 bytes, so the case fails for its absent info header
  // and not for a wrong file size.
  Put32(tiny, 2, 20);
  cases.push_back({"no info header", tiny});
  for (const Case& c : cases) {
    BackgroundPicture p;
    // A leftover byte stands for an earlier picture: a failed read must clear it, not just return
    // false.
    p.bitmap.push_back(1);
    EXPECT_FALSE(ReadBitmapFile(c.bytes.data(), c.bytes.size(), p)) << c.what;
    EXPECT_FALSE(p.IsLoaded()) << c.what;
  }
  EXPECT_TRUE(BitmapFileBytes(BackgroundPicture()).empty());
}

}  // namespace
}  // namespace tv
