// The builder's own side and banner pictures: bitmaps the engine's reader
// takes, of the size of their controls, the product's name drawn where its
// layout says, the same bytes for the same name; and the project keys that
// choose them, give the project's own picture or none.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include <toml++/toml.h>

#include "PixelFont.h"
#include "ProjectScript.h"
#include "WizardPictures.h"
#include "payload/ScriptFields.h"
#include "payload/Settings.h"
#include "wizard/BackgroundPicture.h"

namespace tv {
namespace {

uint32_t U32(const String& bytes, int at) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.c_str()) + at;
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// The colour at (x, y) counted from the top of a 24-bit bottom-up bitmap file.
PictureColour PixelAt(const String& file, int width, int height, int x, int y) {
  const int stride = (width * 3 + 3) & ~3;
  const auto* p = reinterpret_cast<const uint8_t*>(file.c_str()) + 54 + (height - 1 - y) * stride + x * 3;
  return {p[2], p[1], p[0]};
}

struct PictureCase {
  const char* what;
  String (*draw)(const String&);
  PictureText (*text)(const String&);
  int width;
  int height;
};

const PictureCase kPictures[] = {
    {"side", &DrawSidePicture, &SidePictureText, kSidePictureWidth, kSidePictureHeight},
    {"banner", &DrawBannerPicture, &BannerPictureText, kBannerPictureWidth, kBannerPictureHeight},
};

TEST(WizardPictures, AreBitmapsOfTheirControlsThatTheEngineReads) {
  for (const PictureCase& c : kPictures) {
    SCOPED_TRACE(c.what);
    const String file = c.draw("Hello World");
    ASSERT_GT(file.Length(), 54);
    EXPECT_EQ(std::string(file.c_str(), 2), "BM");
    EXPECT_EQ(U32(file, 2), static_cast<uint32_t>(file.Length()));  // the file size
    EXPECT_EQ(U32(file, 10), 54u);                                  // the pixels' offset
    EXPECT_EQ(U32(file, 14), 40u);                                  // the info header
    EXPECT_EQ(file.Length(), 54 + ((c.width * 3 + 3) & ~3) * c.height);
    BackgroundPicture read;
    ASSERT_TRUE(ReadBitmapFile(file, read));
    EXPECT_EQ(read.width, c.width);
    EXPECT_EQ(read.height, c.height);
    EXPECT_EQ(read.bitCount, 24);
    // The same name gives the same bytes; another name others.
    EXPECT_TRUE(c.draw("Hello World").Equal(file));
    EXPECT_FALSE(c.draw("Hello Moon").Equal(file));
  }
}

TEST(WizardPictures, TheNameIsDrawnWhereItsLayoutSays) {
  for (const PictureCase& c : kPictures) {
    for (const char* name : {"Hello", "Caf\xE9 Setup Tools for Everyone", "Supercalifragilisticexpialidocious"}) {
      SCOPED_TRACE(std::string(c.what) + ": " + name);
      const String file = c.draw(name);
      const PictureText text = c.text(name);
      ASSERT_FALSE(text.lines.empty());
      int lit = 0;
      int background = 0;
      for (size_t line = 0; line < text.lines.size(); ++line) {
        // Every character's pixels: lit in the text's colour, the rest not.
        for (size_t i = 0; i < text.lines[line].size(); ++i) {
          const uint8_t ch = static_cast<uint8_t>(text.lines[line][i]);
          for (int gy = 0; gy < kGlyphHeight; ++gy) {
            for (int gx = 0; gx < kGlyphWidth; ++gx) {
              const int x = text.lineX[line] + (static_cast<int>(i) * kGlyphAdvance + gx) * text.scale;
              const int y = text.lineY[line] + gy * text.scale;
              ASSERT_GE(x, 0);
              ASSERT_LT(x + text.scale - 1, c.width);
              ASSERT_LT(y + text.scale - 1, c.height);
              const bool on = PixelAt(file, c.width, c.height, x, y) == text.colour;
              EXPECT_EQ(on, GlyphPixel(ch, gx, gy)) << "character " << i << " at " << gx << "," << gy;
              (on ? lit : background)++;
            }
          }
        }
      }
      EXPECT_GT(lit, 10);
      EXPECT_GT(background, lit);
    }
  }
  // The side picture wraps a long name at its blanks, the banner keeps one line.
  const PictureText wrapped = SidePictureText("Caf\xE9 Setup Tools for Everyone");
  ASSERT_EQ(wrapped.lines.size(), 3u);
  EXPECT_EQ(wrapped.lines[0], "Caf\xE9 Setup");
  EXPECT_EQ(wrapped.lines[2], "Everyone");
  EXPECT_EQ(BannerPictureText("Caf\xE9 Setup Tools for Everyone").lines.size(), 1u);
  // The accented letter is drawn as its base letter, not as "?".
  for (int y = 0; y < kGlyphHeight; ++y) {
    for (int x = 0; x < kGlyphWidth; ++x) EXPECT_EQ(GlyphPixel(0xE9, x, y), GlyphPixel('e', x, y));
  }
}

TEST(WizardPictures, TheGradientRunsFromEndToEnd) {
  const String side = DrawSidePicture("");
  EXPECT_FALSE(PixelAt(side, kSidePictureWidth, kSidePictureHeight, 5, 0) ==
               PixelAt(side, kSidePictureWidth, kSidePictureHeight, 5, kSidePictureHeight - 1));
  EXPECT_TRUE(PixelAt(side, kSidePictureWidth, kSidePictureHeight, 0, 100) ==
              PixelAt(side, kSidePictureWidth, kSidePictureHeight, kSidePictureWidth - 1, 100));
  const String banner = DrawBannerPicture("");
  EXPECT_TRUE(PixelAt(banner, kBannerPictureWidth, kBannerPictureHeight, 0, 0) == (PictureColour{0xFF, 0xFF, 0xFF}));
  EXPECT_FALSE(PixelAt(banner, kBannerPictureWidth, kBannerPictureHeight, 0, 30) ==
               PixelAt(banner, kBannerPictureWidth, kBannerPictureHeight, kBannerPictureWidth - 1, 30));
}

Settings Loaded(const std::string& text) {
  toml::parse_result parsed = toml::parse(std::string_view(text), std::string_view("p.toml"));
  EXPECT_TRUE(parsed) << text;
  Settings s;
  SetNewProjectDefaults(s);
  std::string error;
  EXPECT_TRUE(LoadScriptSettings(parsed.table(), "p.toml", s, error)) << error;
  return s;
}

TEST(WizardPictures, ProjectKeysChooseTheBuiltInTheirOwnOrNone) {
  struct Case {
    const char* wizard;
    String side;
    String banner;
  };
  const Case cases[] = {
      {"", DrawSidePicture("Demo"), DrawBannerPicture("Demo")},
      {"side_picture = true\nbanner_picture = true\n", DrawSidePicture("Demo"), DrawBannerPicture("Demo")},
      {"side_picture = false\n", String(), DrawBannerPicture("Demo")},
      {"side_picture = false\nbanner_picture = false\n", String(), String()},
      {"side_picture = { text = \"BMmine\" }\n", String("BMmine"), DrawBannerPicture("Demo")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wizard);
    const Settings s = Loaded(std::string("[product]\nname = \"Demo\"\n[wizard]\n") + c.wizard);
    EXPECT_TRUE(s.SidePicture.Equal(c.side));
    EXPECT_TRUE(s.BannerPicture.Equal(c.banner));
    // A dump loads back to the same pictures, and names only what is not
    // the builder's own.
    toml::table root;
    ScriptSettingsToToml(s, root);
    const toml::table* wizard = root["wizard"].as_table();
    const bool builtIn = s.SidePicture.Equal(DrawSidePicture("Demo")) &&
                         s.BannerPicture.Equal(DrawBannerPicture("Demo"));
    EXPECT_EQ(wizard == nullptr, builtIn);
    std::ostringstream text;
    text << toml::toml_formatter{root, kDumpFormatFlags};
    const Settings back = Loaded(text.str());
    EXPECT_TRUE(back.SidePicture.Equal(s.SidePicture));
    EXPECT_TRUE(back.BannerPicture.Equal(s.BannerPicture));
  }
  // Turned off, the picture field is dumped as false.
  toml::table root;
  ScriptSettingsToToml(Loaded("[product]\nname = \"Demo\"\n[wizard]\nside_picture = false\n"), root);
  EXPECT_EQ(root["wizard"]["side_picture"].value<bool>(), std::optional<bool>(false));
}

}  // namespace
}  // namespace tv
