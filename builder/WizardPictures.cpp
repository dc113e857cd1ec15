#include "WizardPictures.h"

#include "PixelFont.h"

namespace tv {
namespace {

// The side picture runs from the background window's dark blue down to a
// lighter one; the banner from white under the headings to a pale blue.
constexpr PictureColour kSideTop{0x10, 0x2A, 0x5C};
constexpr PictureColour kSideBottom{0x4A, 0x7E, 0xC0};
constexpr PictureColour kSideText{0xFF, 0xFF, 0xFF};
constexpr PictureColour kBannerLeft{0xFF, 0xFF, 0xFF};
constexpr PictureColour kBannerRight{0xB8, 0xD0, 0xEE};
constexpr PictureColour kBannerText{0x10, 0x2A, 0x5C};

constexpr int kSideMargin = 10;
constexpr int kSideTextTop = 18;
constexpr int kBannerMargin = 12;

class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width * height)) {}

  void Set(int x, int y, PictureColour c) {
    if (x >= 0 && x < width_ && y >= 0 && y < height_) pixels_[static_cast<size_t>(y * width_ + x)] = c;
  }
  // Steps each component exactly from one end to the other.
  void Gradient(PictureColour from, PictureColour to, bool vertical) {
    const int steps = (vertical ? height_ : width_) - 1;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const int at = vertical ? y : x;
        auto mix = [&](uint8_t a, uint8_t b) {
          return static_cast<uint8_t>(steps > 0 ? a + (static_cast<int>(b) - a) * at / steps : a);
        };
        Set(x, y, {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)});
      }
    }
  }
  void Text(const PictureText& text) {
    for (size_t line = 0; line < text.lines.size(); ++line) {
      int x = text.lineX[line];
      for (char c : text.lines[line]) {
        for (int gy = 0; gy < kGlyphHeight; ++gy) {
          for (int gx = 0; gx < kGlyphWidth; ++gx) {
            if (!GlyphPixel(static_cast<uint8_t>(c), gx, gy)) continue;
            for (int dy = 0; dy < text.scale; ++dy) {
              for (int dx = 0; dx < text.scale; ++dx) {
                Set(x + gx * text.scale + dx, text.lineY[line] + gy * text.scale + dy, text.colour);
              }
            }
          }
        }
        x += kGlyphAdvance * text.scale;
      }
    }
  }
  // "BM", the file size, two zero words, the pixels' offset; the 40-byte
  // info header; rows bottom-up, blue-green-red, each padded to 4 bytes.
  String BitmapFile() const {
    const uint32_t stride = static_cast<uint32_t>((width_ * 3 + 3) & ~3);
    const uint32_t pixelBytes = stride * static_cast<uint32_t>(height_);
    const uint32_t offset = 14 + 40;
    std::string out;
    auto u16 = [&](uint32_t v) {
      out += static_cast<char>(v & 0xFF);
      out += static_cast<char>((v >> 8) & 0xFF);
    };
    auto u32 = [&](uint32_t v) {
      u16(v & 0xFFFF);
      u16(v >> 16);
    };
    out += "BM";
    u32(offset + pixelBytes);
    u16(0);
    u16(0);
    u32(offset);
    u32(40);
    u32(static_cast<uint32_t>(width_));
    u32(static_cast<uint32_t>(height_));
    u16(1);   // planes
    u16(24);  // bits a pixel
    u32(0);   // no compression
    u32(pixelBytes);
    u32(3780);  // 96 pixels an inch, in pixels a metre
    u32(3780);
    u32(0);
    u32(0);
    for (int y = height_ - 1; y >= 0; --y) {
      for (int x = 0; x < width_; ++x) {
        const PictureColour& c = pixels_[static_cast<size_t>(y * width_ + x)];
        out += static_cast<char>(c.blue);
        out += static_cast<char>(c.green);
        out += static_cast<char>(c.red);
      }
      for (uint32_t pad = static_cast<uint32_t>(width_ * 3); pad < stride; ++pad) out += '\0';
    }
    return String(out.data(), static_cast<int32_t>(out.size()));
  }

 private:
  int width_;
  int height_;
  std::vector<PictureColour> pixels_;
};

std::string NameOf(const String& productName) {
  std::string name(productName.c_str(), static_cast<size_t>(productName.Length()));
  // Line breaks and tabs of a name are blanks in a picture.
  for (char& c : name) {
    if (c == '\r' || c == '\n' || c == '\t') c = ' ';
  }
  return name;
}

// Words in lines of at most `columns` characters; a longer word is cut.
std::vector<std::string> Wrap(const std::string& text, size_t columns) {
  std::vector<std::string> lines;
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    size_t end = at;
    while (end < text.size() && text[end] != ' ') ++end;
    std::string word = text.substr(at, end - at);
    at = end;
    while (!word.empty()) {
      const size_t room = line.empty() ? columns : (line.size() + 1 < columns ? columns - line.size() - 1 : 0);
      if (word.size() <= room) {
        line += (line.empty() ? "" : " ") + word;
        word.clear();
      } else if (line.empty()) {
        lines.push_back(word.substr(0, columns));
        word.erase(0, columns);
      } else {
        lines.push_back(line);
        line.clear();
      }
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

size_t LongestWord(const std::string& text) {
  size_t longest = 0;
  size_t run = 0;
  for (char c : text) {
    run = c == ' ' ? 0 : run + 1;
    if (run > longest) longest = run;
  }
  return longest;
}

}  // namespace

PictureText SidePictureText(const String& productName) {
  const std::string name = NameOf(productName);
  PictureText text;
  text.colour = kSideText;
  // Twice the font's size while the longest word fits the width, else its own.
  const int room = kSidePictureWidth - 2 * kSideMargin;
  text.scale = static_cast<int>(LongestWord(name)) * kGlyphAdvance * 2 <= room + 2 ? 2 : 1;
  const size_t columns = static_cast<size_t>((room + text.scale) / (kGlyphAdvance * text.scale));
  text.lines = Wrap(name, columns);
  // At most as many lines as fill the upper half of the picture.
  const int lineHeight = (kGlyphHeight + 3) * text.scale;
  const size_t most = static_cast<size_t>(kSidePictureHeight / 2 / lineHeight);
  if (text.lines.size() > most) text.lines.resize(most);
  for (size_t i = 0; i < text.lines.size(); ++i) {
    text.lineX.push_back(kSideMargin);
    text.lineY.push_back(kSideTextTop + static_cast<int>(i) * lineHeight);
  }
  return text;
}

PictureText BannerPictureText(const String& productName) {
  std::string name = NameOf(productName);
  PictureText text;
  text.colour = kBannerText;
  // One line in the right half, right-aligned and centred from top to bottom.
  const int room = kBannerPictureWidth / 2 - kBannerMargin;
  text.scale = static_cast<int>(name.size()) * kGlyphAdvance * 2 <= room + 2 ? 2 : 1;
  const size_t columns = static_cast<size_t>((room + text.scale) / (kGlyphAdvance * text.scale));
  if (name.size() > columns) name.resize(columns);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return text;
  const int width = static_cast<int>(name.size()) * kGlyphAdvance * text.scale - text.scale;
  text.lines.push_back(name);
  text.lineX.push_back(kBannerPictureWidth - kBannerMargin - width);
  text.lineY.push_back((kBannerPictureHeight - kGlyphHeight * text.scale) / 2);
  return text;
}

String DrawSidePicture(const String& productName) {
  Canvas canvas(kSidePictureWidth, kSidePictureHeight);
  canvas.Gradient(kSideTop, kSideBottom, true);
  canvas.Text(SidePictureText(productName));
  return canvas.BitmapFile();
}

String DrawBannerPicture(const String& productName) {
  Canvas canvas(kBannerPictureWidth, kBannerPictureHeight);
  canvas.Gradient(kBannerLeft, kBannerRight, false);
  canvas.Text(BannerPictureText(productName));
  return canvas.BitmapFile();
}

}  // namespace tv
