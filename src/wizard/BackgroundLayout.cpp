/*
 * Plain arithmetic from sizes, colours and text measurements to the bands, rectangles and line
 * origins that a painter draws. Nothing here keeps state between calls. A picture goes through
 * PictureArea, whose result is the area for PlacePicture. A text is split by TextLines, sized by
 * FitFontSize through the caller's measuring callback, and its line widths are then turned into
 * origins by PlaceText. Divisions drop the fraction, so an odd leftover pixel ends up on the right
 * or bottom of something centred.
 */
#include "wizard/BackgroundLayout.h"

#include <algorithm>

namespace tv {

namespace {

uint32_t Component(uint32_t colour, int shift) { return colour >> shift & 0xFF; }

// top + (bottom - top) * step / steps, exactly, for one 8-bit component.
uint32_t Step(uint32_t top, uint32_t bottom, int64_t step, int64_t steps) {
  // GradientBands passes its band count less one, so a single band arrives with 0 steps and must
  // not reach the division.
  if (steps <= 0) return top;
  // Signed, because a component may fall: from 200 to 100, step 1 of 3 gives 200 - 33 = 167.
  const int64_t t = top, b = bottom;
  return static_cast<uint32_t>(t + (b - t) * step / steps);
}

}  // namespace

// 223 rows give 1, 448 give 2, and 1080 give 4, cut to 3. It is never 0, so GradientBands can
// divide by it.
int32_t GradientBandHeight(int32_t height) { return std::clamp(height / 224, 1, 3); }

std::vector<ColourBand> GradientBands(uint32_t topColour, uint32_t bottomColour, int32_t height) {
  std::vector<ColourBand> bands;
  if (height <= 0) return bands;
  const int32_t band = GradientBandHeight(height);
  // Rounded up so that leftover rows get a band too: 501 rows in bands of 2 make 251 bands, the
  // last one row high.
  const int64_t count = (height + band - 1) / band;
  bands.reserve(static_cast<size_t>(count));
  for (int64_t i = 0; i < count; ++i) {
    ColourBand b;
    b.top = static_cast<int32_t>(i * band);
    b.bottom = std::min(height, b.top + band);
    uint32_t colour = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      // Each stepped component stays between its two ends, so within 8 bits, and cannot spill into
      // its neighbour.
      colour |= Step(Component(topColour, shift), Component(bottomColour, shift), i, count - 1) << shift;
    }
    b.colour = colour;
    bands.push_back(b);
  }
  return bands;
}

PaintRect PictureArea(const PaintRect& client, uint32_t percent) {
  // The cap keeps the area inside the client. With 80 percent of a width of 1001, w is 800,
  // leaving 100 pixels on the left and 101 on the right.
  const uint32_t p = std::min<uint32_t>(percent, 100);
  const int32_t w = static_cast<int32_t>(int64_t{client.Width()} * p / 100);
  const int32_t h = static_cast<int32_t>(int64_t{client.Height()} * p / 100);
  PaintRect r;
  r.left = client.left + (client.Width() - w) / 2;
  r.top = client.top + (client.Height() - h) / 2;
  r.right = r.left + w;
  r.bottom = r.top + h;
  return r;
}

PaintRect PlacePicture(const PaintRect& area, int32_t placement, int32_t pictureWidth, int32_t pictureHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return area;
  const int64_t aw = area.Width(), ah = area.Height();
  int64_t w = aw, h = ah;
  // Compares the ratios by cross-multiplying, without fractions. An area of 800x600 and a picture
  // of 400x200 compare 160000 with 240000, so the width binds and the result is 800x400.
  auto fit = [&] {
    // The larger of the two ratios decides: width-bound or height-bound.
    if (aw * pictureHeight <= ah * pictureWidth) {
      w = aw;
      h = aw * pictureHeight / pictureWidth;
    } else {
      h = ah;
      w = ah * pictureWidth / pictureHeight;
    }
  };
  if (placement == 1) {
    fit();
  } else if (placement == 2) {
    // Whole divisions: a 300x200 picture in 1000x700 gets factor 3 and becomes 900x600. The factor
    // is 0 when the picture exceeds the area in either direction, and it is then shrunk by fit().
    const int64_t factor = std::min(aw / pictureWidth, ah / pictureHeight);
    if (factor >= 1) {
      w = pictureWidth * factor;
      h = pictureHeight * factor;
    } else {
      fit();
    }
  } else {
    return area;
  }
  PaintRect r;
  r.left = area.left + static_cast<int32_t>((aw - w) / 2);
  r.top = area.top + static_cast<int32_t>((ah - h) / 2);
  r.right = r.left + static_cast<int32_t>(w);
  r.bottom = r.top + static_cast<int32_t>(h);
  return r;
}

TileCounts TilesToCover(int32_t width, int32_t height, int32_t pictureWidth, int32_t pictureHeight) {
  TileCounts t;
  if (pictureWidth <= 0 || pictureHeight <= 0 || width <= 0 || height <= 0) return t;
  // Rounded up, so the last column or row may reach past the edge: 1920 pixels with a 500 pixel
  // picture take 4 columns.
  t.columns = (width + pictureWidth - 1) / pictureWidth;
  t.rows = (height + pictureHeight - 1) / pictureHeight;
  return t;
}

TextMargins MarginsFor(int32_t width, int32_t height) { return {width / 200, height / 400}; }

String ChooseFontName(const String& fontList, bool (*installed)(const String& name, void* context), void* context) {
  Array names;
  names.Split(fontList, ",");
  for (int32_t i = 0; i < names.Count(); ++i) {
    String name = names[i];
    // Trimmed before the test, so that a blank after a comma does not become part of the name
    // passed to the callback.
    name.Trim();
    if (!name.IsEmpty() && installed(name, context)) return name;
  }
  return String("Arial");
}

int32_t FontPixelHeight(double points, int32_t pixelsPerInch) {
  // Written as a negated comparison so that NaN is refused as well.
  if (!(points > 0) || pixelsPerInch <= 0) return 0;
  // A point is 1/72 inch: 26 points at 96 pixels per inch are 34.67, giving 34.
  return static_cast<int32_t>(std::min(points, kMaxTextPoints) * pixelsPerInch / 72);
}

FittedFont FitFontSize(double points, int32_t pixelsPerInch, int32_t width, int32_t margin, int32_t shadow,
                       int32_t (*measure)(int32_t pixelHeight, void* context), void* context) {
  FittedFont f;
  // Not a number, or no size at all: kept as it is, like any size of 6
  // points or less, and drawn with no height of its own.
  if (!(points > 6)) {
    f.points = points;
    f.pixelHeight = FontPixelHeight(points, pixelsPerInch);
    return f;
  }
  f.points = std::min(points, kMaxTextPoints);
  for (;;) {
    f.pixelHeight = FontPixelHeight(f.points, pixelsPerInch);
    // Sizes that have dropped to 6 or below are returned unmeasured, so the text may still be too
    // wide. A start of 7.5 can end at 5.5.
    if (f.points <= 6) return f;
    const int64_t needed = int64_t{measure(f.pixelHeight, context)} + margin + shadow;
    if (needed < width) return f;
    f.points -= 1;
  }
}

Array TextLines(const String& textW) {
  Array lines;
  const WChar* p = textW.w_str();
  const int32_t n = textW.Chars();
  int32_t start = 0;
  for (int32_t i = 0; i < n; ++i) {
    const WChar c = p[i];
    if (c != '\r' && c != '\n') continue;
    // Two breaks in a row give an empty line here, which keeps blank lines inside a text.
    lines.Emplace(String::Wide(p + start, i - start));
    // CR LF and LF CR are one break.
    if (i + 1 < n && (p[i + 1] == '\r' || p[i + 1] == '\n') && p[i + 1] != c) ++i;
    start = i + 1;
  }
  if (start < n) lines.Emplace(String::Wide(p + start, n - start));
  return lines;
}

TextPlacement PlaceText(uint32_t position, int32_t width, int32_t height, const std::vector<int32_t>& lineWidths,
                        int32_t lineHeight, int32_t shadow) {
  TextPlacement out;
  const TextMargins m = MarginsFor(width, height);
  // Margin and shadow are taken off both sides. With width 1000 and shadow 2 the margin is 5 and
  // 986 pixels remain; a 400 pixel line starts at 298 when centred and at 591 when on the right.
  const int32_t available = width - 2 * (shadow + m.horizontal);
  out.lineHeight = lineHeight;
  for (int32_t w : lineWidths) {
    int32_t x = m.horizontal;
    switch (position) {
      case 2:
      case 5:
        x += (available - w) / 2;
        break;
      case 3:
      case 6:
        x += available - w;
        break;
      default:
        break;
    }
    out.lineX.push_back(x);
  }
  const int32_t textHeight = lineHeight * static_cast<int32_t>(lineWidths.size());
  // Bottom positions count up from the lower edge and leave room for the shadow below the last
  // line.
  out.top = position >= 4 ? height - textHeight - m.vertical - shadow : m.vertical;
  return out;
}

}  // namespace tv
