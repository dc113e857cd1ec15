// The pure part of painting the background window: gradient bands, where the
// picture goes, and where the title and copyright lines stand. The window
// code measures and draws; every rectangle and colour comes from here.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/text/Array.h"
#include "lib/text/String.h"

namespace tv {

struct PaintRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const PaintRect&) const = default;
};

// One horizontal band of the gradient drawn without the system's gradient
// function: rows [top, bottom) in one colour (0x00BBGGRR).
struct ColourBand {
  int32_t top = 0;
  int32_t bottom = 0;
  uint32_t colour = 0;
};

// Band height: height / 224, kept within 1 to 3 pixels.
int32_t GradientBandHeight(int32_t height);
// The bands covering [0, height) from the top colour to the bottom colour,
// each component stepped by exact integer fractions: the first band has the
// top colour and the last the bottom colour.
std::vector<ColourBand> GradientBands(uint32_t topColour, uint32_t bottomColour, int32_t height);

// The rectangle the single picture is drawn into: the client rectangle shrunk
// around its centre to `percent` of its width and height, then adapted by the
// placement (0 stretch, 1 fit keeping the aspect ratio, 2 largest whole factor,
// else as 0).
PaintRect PictureArea(const PaintRect& client, uint32_t percent);
PaintRect PlacePicture(const PaintRect& area, int32_t placement, int32_t pictureWidth, int32_t pictureHeight);

// Columns and rows of tiles at natural size that cover the client (rounded up).
struct TileCounts {
  int32_t columns = 0;
  int32_t rows = 0;
};
TileCounts TilesToCover(int32_t width, int32_t height, int32_t pictureWidth, int32_t pictureHeight);

// ---- Texts ----------------------------------------------------------------

// Margins: horizontal W / 200, vertical H / 400.
struct TextMargins {
  int32_t horizontal = 0;
  int32_t vertical = 0;
};
TextMargins MarginsFor(int32_t width, int32_t height);

// The first name of a comma-separated list that is installed (names trimmed),
// else "Arial".
String ChooseFontName(const String& fontList, bool (*installed)(const String& name, void* context), void* context);

// The largest size the loop starts from. A size factor of the script can be
// any double: from 1e300 one point at a time would never end, and no title
// taller than this fits on a screen.
inline constexpr double kMaxTextPoints = 2000;

// Font height in pixels for a size in points: the fraction is dropped.
int32_t FontPixelHeight(double points, int32_t pixelsPerInch);

// The font size loop. Starting at `points`, a size of 6 points or less is
// kept as it is; any other size is kept when the widest line plus the margin
// and the shadow is narrower than the width, else the size drops by one
// point. `measure` gives the widest line for a font height in pixels.
struct FittedFont {
  double points = 0;
  int32_t pixelHeight = 0;
};
FittedFont FitFontSize(double points, int32_t pixelsPerInch, int32_t width, int32_t margin, int32_t shadow,
                       int32_t (*measure)(int32_t pixelHeight, void* context), void* context);

// The lines of a text (UTF-16): split after each line break (CR LF, LF CR, CR
// or LF), the break itself not drawn; a trailing break adds no empty line.
Array TextLines(const String& textW);

// Where one text is drawn: the origin of each line (top-left corner) for the
// text's own colour; its black shadow copy goes s pixels right and down.
struct TextPlacement {
  std::vector<int32_t> lineX;
  int32_t top = 0;
  int32_t lineHeight = 0;
};
// position 1-6; lineWidths of each line, lineHeight the font's height;
// shadow the offset s (0 for the copyright).
TextPlacement PlaceText(uint32_t position, int32_t width, int32_t height, const std::vector<int32_t>& lineWidths,
                        int32_t lineHeight, int32_t shadow);

}  // namespace tv
