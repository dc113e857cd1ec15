// The builder's own side and banner pictures for the wizard pages: a plain
// gradient with the product's name in the builder's pixel font, as ".BMP"
// file bytes (24 bits a pixel, bottom-up rows), the form the engine reads for
// a picture the project gives. The same name always gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/text/String.h"

namespace tv {

// Control 1021 (80 x 188 dialog units) and the banner (280 x 34) at 96
// pixels an inch with the pages' 10-point font; the engine stretches a
// picture to its control where the screen differs.
inline constexpr int kSidePictureWidth = 140;
inline constexpr int kSidePictureHeight = 376;
inline constexpr int kBannerPictureWidth = 490;
inline constexpr int kBannerPictureHeight = 68;

struct PictureColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const PictureColour&) const = default;
};

// Where the name goes: its lines (8-bit, code page 1252), the top-left pixel
// of the first character of each, and the size of one font pixel.
struct PictureText {
  std::vector<std::string> lines;
  std::vector<int> lineX;
  std::vector<int> lineY;
  int scale = 1;
  PictureColour colour;
};

// The name's place in each picture (the tests read the pixels there).
PictureText SidePictureText(const String& productName);
PictureText BannerPictureText(const String& productName);

// The ".BMP" file bytes of each picture for a product name in code page 1252.
String DrawSidePicture(const String& productName);
String DrawBannerPicture(const String& productName);

}  // namespace tv
