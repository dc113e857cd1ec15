// The pure part of painting the background: bands, picture rectangles, font
// sizes and text positions.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "wizard/BackgroundLayout.h"

namespace tv {
namespace {

String Wide(const char16_t* text) { return String::Wide(reinterpret_cast<const WChar*>(text)); }
uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | g << 8 | b << 16; }

TEST(BackgroundGradient, BandHeightFollowsTheWindowHeightWithinOneToThreePixels) {
  const struct {
    int32_t height;
    int32_t band;
  } cases[] = {{1, 1}, {223, 1}, {448, 2}, {671, 2}, {672, 3}, {5000, 3}};
  for (const auto& c : cases) EXPECT_EQ(GradientBandHeight(c.height), c.band) << c.height;
}

TEST(BackgroundGradient, BandsCoverTheHeightAndStepEachComponentFromTopToBottom) {
  const uint32_t top = Rgb(0, 100, 255), bottom = Rgb(255, 100, 0);
  for (int32_t height : {1, 7, 224, 449, 1080}) {
    const std::vector<ColourBand> bands = GradientBands(top, bottom, height);
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands.front().top, 0);
    EXPECT_EQ(bands.back().bottom, height);
    EXPECT_EQ(bands.front().colour, top);
    if (bands.size() > 1) {
      EXPECT_EQ(bands.back().colour, bottom) << height;
    }
    for (size_t i = 1; i < bands.size(); ++i) {
      EXPECT_EQ(bands[i].top, bands[i - 1].bottom);
      // Red rises, blue falls, green stays: never a step backwards.
      EXPECT_GE(bands[i].colour & 0xFF, bands[i - 1].colour & 0xFF);
      EXPECT_LE(bands[i].colour >> 16, bands[i - 1].colour >> 16);
      EXPECT_EQ(bands[i].colour >> 8 & 0xFF, 100u);
    }
  }
  // 449 rows in bands of 2: 225 bands, the middle one exactly half way.
  const std::vector<ColourBand> bands = GradientBands(Rgb(0, 0, 0), Rgb(224, 224, 224), 449);
  ASSERT_EQ(bands.size(), 225u);
  EXPECT_EQ(bands[112].colour, Rgb(112, 112, 112));
  EXPECT_TRUE(GradientBands(top, bottom, 0).empty());
}

TEST(BackgroundPicturePlacement, PercentShrinksTheClientAroundItsCentre) {
  const PaintRect client{0, 0, 800, 600};
  EXPECT_EQ(PictureArea(client, 50), (PaintRect{200, 150, 600, 450}));
  EXPECT_EQ(PictureArea(client, 100), client);
  // Stretch keeps the area whatever the picture's shape.
  EXPECT_EQ(PlacePicture(PictureArea(client, 50), 0, 10, 300), (PaintRect{200, 150, 600, 450}));
}

TEST(BackgroundPicturePlacement, FitAndWholeFactorKeepTheAspectRatioCentred) {
  const PaintRect area{0, 0, 350, 250};
  const struct {
    int32_t mode, w, h;
    PaintRect expected;
  } cases[] = {
      {2, 100, 100, {75, 25, 275, 225}},  // factor 2: 200 x 200
      {2, 350, 250, {0, 0, 350, 250}},    // factor 1 exactly
      {2, 700, 100, {0, 100, 350, 150}},  // factor 0: fitted like mode 1
      {1, 100, 100, {50, 0, 300, 250}},   // height-bound
      {1, 700, 100, {0, 100, 350, 150}},  // width-bound
      {3, 100, 100, {0, 0, 350, 250}},    // tiling never comes here: the area as it is
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlacePicture(area, c.mode, c.w, c.h), c.expected) << c.mode << " " << c.w << "x" << c.h;
  }
}

TEST(BackgroundPicturePlacement, TilesCoverTheWindowRoundedUp) {
  const TileCounts t = TilesToCover(800, 600, 300, 600);
  EXPECT_EQ(t.columns, 3);
  EXPECT_EQ(t.rows, 1);
  EXPECT_EQ(TilesToCover(800, 600, 0, 10).columns, 0);
}

struct Measure {
  // Width of the widest line per pixel of font height.
  int32_t perPixel;
  std::vector<int32_t> heights;
};
int32_t MeasureWidth(int32_t height, void* context) {
  auto* m = static_cast<Measure*>(context);
  m->heights.push_back(height);
  return height * m->perPixel;
}

TEST(BackgroundTitleSize, StartsAtTwentySixPointsAndShrinksOnePointAtATime) {
  // 96 dpi: 26 points are 34 pixels (34.67, the fraction dropped).
  EXPECT_EQ(FontPixelHeight(26, 96), 34);
  Measure wide{10, {}};
  // Width 1000, margin 5, shadow 2: 34 px * 10 = 340 fits at once.
  FittedFont f = FitFontSize(26, 96, 1000, 5, 2, MeasureWidth, &wide);
  EXPECT_EQ(f.points, 26);
  EXPECT_EQ(f.pixelHeight, 34);
  EXPECT_EQ(wide.heights, std::vector<int32_t>{34});
  // Width 300: 29 px (22 points) measures 290, + 7 is 297 < 300.
  Measure narrow{10, {}};
  f = FitFontSize(26, 96, 300, 5, 2, MeasureWidth, &narrow);
  EXPECT_EQ(f.points, 22);
  EXPECT_EQ(f.pixelHeight, 29);
  EXPECT_EQ(narrow.heights, (std::vector<int32_t>{34, 33, 32, 30, 29}));
  // Nothing fits: the loop stops at 6 points without measuring again.
  Measure never{1000, {}};
  f = FitFontSize(26, 96, 50, 0, 0, MeasureWidth, &never);
  EXPECT_EQ(f.points, 6);
  EXPECT_EQ(f.pixelHeight, 8);
  EXPECT_EQ(never.heights.size(), 20u);
  // A title size of 0.1 starts below 6 points and is kept.
  Measure tiny{1000, {}};
  EXPECT_NEAR(FitFontSize(2.6, 96, 50, 0, 0, MeasureWidth, &tiny).points, 2.6, 1e-9);
  EXPECT_TRUE(tiny.heights.empty());
}

TEST(BackgroundTitleSize, AnySizeTheScriptHoldsEnds) {
  // A forged size: the loop starts at the largest useful size instead of
  // stepping down from 1e300 for ever.
  Measure wide{1, {}};
  FittedFont f = FitFontSize(1e300, 96, 100000, 0, 0, MeasureWidth, &wide);
  EXPECT_EQ(f.points, kMaxTextPoints);
  EXPECT_EQ(f.pixelHeight, 2666);
  Measure never{1000, {}};
  f = FitFontSize(1e300, 96, 50, 0, 0, MeasureWidth, &never);
  EXPECT_EQ(f.points, 6);
  EXPECT_EQ(never.heights.size(), 1994u);
  // Not a number, zero and negative sizes are kept, with no height.
  for (double size : {std::nan(""), 0.0, -3.0}) {
    Measure none{1, {}};
    f = FitFontSize(size, 96, 1000, 0, 0, MeasureWidth, &none);
    EXPECT_EQ(f.pixelHeight, 0);
    EXPECT_TRUE(none.heights.empty());
  }
}

TEST(BackgroundTitlePosition, AlignsEachLineAndPlacesTopOrBottom) {
  // 1000 x 800: margins 5 and 2; shadow 2 leaves 1000 - 14 = 986.
  const std::vector<int32_t> widths{100, 300};
  const struct {
    uint32_t position;
    std::vector<int32_t> x;
    int32_t top;
  } cases[] = {
      {1, {5, 5}, 2},   {2, {448, 348}, 2},   {3, {891, 691}, 2},
      {4, {5, 5}, 736}, {5, {448, 348}, 736}, {6, {891, 691}, 736},
  };
  for (const auto& c : cases) {
    const TextPlacement p = PlaceText(c.position, 1000, 800, widths, 30, 2);
    EXPECT_EQ(p.lineX, c.x) << c.position;
    // Bottom: 800 - 60 (two lines) - 2 - 2.
    EXPECT_EQ(p.top, c.top) << c.position;
    EXPECT_EQ(p.lineHeight, 30);
  }
  // The copyright has no shadow offset.
  EXPECT_EQ(PlaceText(6, 1000, 800, {100}, 30, 0).lineX, std::vector<int32_t>{895});
  EXPECT_EQ(PlaceText(4, 1000, 800, {100}, 30, 0).top, 768);
}

TEST(BackgroundTitleText, LinesSplitAtEveryKindOfBreakWithoutDrawingTheBreak) {
  const struct {
    const char16_t* text;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"One", {u"One"}},
      {u"One\r\nTwo", {u"One", u"Two"}},
      {u"One\nTwo\rThree", {u"One", u"Two", u"Three"}},
      {u"One\n\rTwo", {u"One", u"Two"}},
      {u"One\r\n", {u"One"}},
      {u"One\r\n\r\nThree", {u"One", u"", u"Three"}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    const Array lines = TextLines(Wide(c.text));
    ASSERT_EQ(static_cast<size_t>(lines.Count()), c.lines.size());
    for (size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_TRUE(lines[static_cast<int32_t>(i)].EqualW(reinterpret_cast<const WChar*>(c.lines[i].c_str())));
    }
  }
}

bool OnlyVerdana(const String& name, void*) { return name.Equal("Verdana"); }

TEST(BackgroundFonts, FirstInstalledNameOfTheListElseArial) {
  EXPECT_TRUE(
      ChooseFontName("Calibri Bold Italic,  Verdana , Arial Bold Italic", OnlyVerdana, nullptr).Equal("Verdana"));
  EXPECT_TRUE(ChooseFontName("Calibri, Cambria", OnlyVerdana, nullptr).Equal("Arial"));
  EXPECT_TRUE(ChooseFontName("", OnlyVerdana, nullptr).Equal("Arial"));
}

}  // namespace
}  // namespace tv
