// The background's settings record: from the script, from the stored values
// (with the uninstaller's defaults for missing ones), colour and size texts.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "wizard/BackgroundSettings.h"

namespace tv {
namespace {

String Wide(const char16_t* text) { return String::Wide(reinterpret_cast<const WChar*>(text)); }

// Digits fill from the right, so "80" is 0x000080, blue 128. Reading stops after six digits or at
// the first character that is no hex digit: "1234567" gives 123456 and "#12g" gives 12. One
// leading # is skipped; with no digit after it the text is refused.
TEST(BackgroundColourText, ReadsUpToSixDigitsAlignedRight) {
  const struct {
    const char* text;
    bool ok;
    uint32_t red, green, blue;
  } cases[] = {
      {"#FF8000", true, 255, 128, 0},
      {"FF8000", true, 255, 128, 0},
      {"80", true, 0, 0, 128},
      {"#abcdef", true, 0xAB, 0xCD, 0xEF},
      {"1234567", true, 0x12, 0x34, 0x56},
      {"#12g", true, 0, 0, 0x12},
      {"", false, 0, 0, 0},
      {"#", false, 0, 0, 0},
      {"##80", false, 0, 0, 0},
      {"zz", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // A marker value shows that a refused text leaves the caller's colour as it was, so a default
    // set beforehand survives.
    uint32_t colour = 0xDEADBEEF;
    EXPECT_EQ(ParseColourText(c.text, colour), c.ok) << c.text;
    if (c.ok) {
      // Red sits in the lowest byte, the reverse of the order in the text: "#FF8000" becomes
      // 0x000080FF.
      EXPECT_EQ(colour, c.red | c.green << 8 | c.blue << 16) << c.text;
    } else {
      EXPECT_EQ(colour, 0xDEADBEEFu) << c.text;
    }
  }
}

// The second argument is returned when no number can be read. It is 9 because none of the readable
// texts gives 9. Both a point and a comma work as decimal sign.
TEST(BackgroundSizeText, ReadsTheStoredDecimalText) {
  EXPECT_DOUBLE_EQ(ParseSizeText("1", 9), 1);
  EXPECT_DOUBLE_EQ(ParseSizeText("1.5", 9), 1.5);
  EXPECT_DOUBLE_EQ(ParseSizeText("0,75", 9), 0.75);
  EXPECT_DOUBLE_EQ(ParseSizeText("-0.25", 9), -0.25);
  EXPECT_DOUBLE_EQ(ParseSizeText("", 9), 9);
  EXPECT_DOUBLE_EQ(ParseSizeText("abc", 9), 9);
}

// These values apply to a record nobody has filled. A record read from stored values has other
// defaults: there a missing stretch mode is 0, not 2, and a missing title font is empty.
TEST(BackgroundRecord, DefaultsOfTheRecordItself) {
  const BackgroundSettings b;
  EXPECT_DOUBLE_EQ(b.titleSize, 1.0);
  EXPECT_EQ(b.titleColour, 0xFFFEF7u);
  EXPECT_EQ(b.titleShadow, 1u);
  EXPECT_FALSE(b.monoColour);
  EXPECT_TRUE(b.titleFont.Equal("Cambria Bold Italic, Times New Roman Bold Italic"));
  EXPECT_TRUE(b.copyrightFont.Equal("Calibri Bold Italic, Verdana Bold Italic, Arial Bold Italic"));
  EXPECT_DOUBLE_EQ(b.copyrightSize, 1.0);
  EXPECT_EQ(b.copyrightColour, 0xFEFCECu);
  EXPECT_EQ(b.stretchMode, 2);
  EXPECT_EQ(b.bitmapSize, 0u);
}

// Nearly every field differs from the record's own default, so a field that is not copied shows up
// in the test. The picture fields are filled although the picture option is still off.
Settings ScriptWithBackground() {
  Settings s;
  s.TaskbarText = "Hello Setup";
  s.DisplayTitle = Wide(u"Hello \u20AC");
  s.TitleSize = 1.5;
  s.TitleColor = 0x00112233;
  s.TitleShadow = 3;
  s.TitlePosition = 5;
  s.TitleFont = "Georgia";
  s.TopColor = 0x000000FF;
  s.BottomColor = 0x00FF0000;
  s.CopyrightPos = 6;
  s.CopyrightColor = 0x00ABCDEF;
  s.CopyrightSize = 0.5;
  s.CopyrightText = Wide(u"(c) Maker");
  s.CopyrightFont = "Verdana";
  s.BitmapSize = 50;
  s.StretchMode = 1;
  s.BitmapTPI = 7;
  return s;
}

TEST(BackgroundRecord, FromTheScript) {
  Settings s = ScriptWithBackground();
  BackgroundSettings b = BackgroundFromScript(s);
  EXPECT_TRUE(b.taskbarText.Equal("Hello Setup"));
  EXPECT_TRUE(b.displayTitleW.Equal(s.DisplayTitle));
  EXPECT_DOUBLE_EQ(b.titleSize, 1.5);
  EXPECT_EQ(b.titleColour, 0x00112233u);
  EXPECT_EQ(b.titleShadow, 3u);
  EXPECT_EQ(b.titlePosition, 5u);
  // The script's record has no flag set for this; it follows from the two colours, which differ
  // here.
  EXPECT_FALSE(b.monoColour);
  EXPECT_EQ(b.copyrightPosition, 6u);
  EXPECT_EQ(b.copyrightColour, 0x00ABCDEFu);
  EXPECT_TRUE(b.copyrightFont.Equal("Verdana"));
  // No picture option (or no bytes): no picture drawn.
  EXPECT_EQ(b.bitmapSize, 0u);
  EXPECT_EQ(b.bitmapTpi, -1);
  s.SetScriptOption(ScriptOption::kBackgroundPicture, true);
  // The option alone is not enough: size 50 is passed on only once there are picture bytes as
  // well.
  EXPECT_EQ(BackgroundFromScript(s).bitmapSize, 0u);
  // Six bytes are no valid bitmap. Only their presence counts at this point, as the record is
  // built without parsing them.
  s.BackgroundPicture = String("BM....", 6);
  b = BackgroundFromScript(s);
  EXPECT_EQ(b.bitmapSize, 50u);
  EXPECT_EQ(b.bitmapTpi, 7);
  EXPECT_EQ(b.stretchMode, 1);
  // Equal colours are one plain colour.
  s.BottomColor = s.TopColor;
  EXPECT_TRUE(BackgroundFromScript(s).monoColour);
  // Without a copyright line its fields are not in the script: the record's own stay.
  s.CopyrightPos = 0;
  b = BackgroundFromScript(s);
  // The script object still holds 0x00ABCDEF, but with position 0 it is ignored and the default
  // colour stays.
  EXPECT_EQ(b.copyrightColour, kDefaultCopyrightColour);
  EXPECT_TRUE(b.copyrightTextW.IsEmpty());
}

// Stands in for the stored values with two maps. A name that is absent returns false and leaves
// the output untouched, which is how a caller learns that it must use its default.
class FakeValues final : public StoredBackgroundValues {
 public:
  std::map<std::string, uint32_t> numbers;
  std::map<std::string, String> texts;

  bool Number(const char* name, uint32_t& out) override {
    auto it = numbers.find(name);
    if (it == numbers.end()) return false;
    out = it->second;
    return true;
  }
  bool Text(const char* name, String& out) override {
    auto it = texts.find(name);
    if (it == texts.end()) return false;
    out = it->second;
    return true;
  }
  bool TextW(const char* name, String& outW) override {
    auto it = texts.find(name);
    if (it == texts.end()) return false;
    // The stored text is ignored and a fixed one returned, so a test can tell whether a field was
    // read through TextW or through Text.
    outW = Wide(u"wide");
    return true;
  }
};

// The stored options are a set of bits, while SetScriptOption takes the option's number. The 1 is
// widened before the shift, so that option numbers beyond the width of an int work too.
constexpr uint64_t kPictureOption = uint64_t{1} << ScriptOption::kBackgroundPicture;

TEST(BackgroundRecord, MissingStoredValuesTakeTheUninstallersDefaults) {
  FakeValues none;
  const SystemColours colours{0x00010203, 0x00F0F0F0};
  // The picture option is on, so the picture defaults below come from absent values and not from a
  // skipped read. The first system colour becomes the title colour, the second the top colour.
  const BackgroundSettings b = BackgroundFromStored(none, kPictureOption, colours);
  EXPECT_TRUE(b.displayTitleW.IsEmpty());
  EXPECT_DOUBLE_EQ(b.titleSize, 1.0);
  EXPECT_EQ(b.titleColour, 0x00010203u);
  EXPECT_EQ(b.titleShadow, 1u);
  EXPECT_EQ(b.topColour, 0x00F0F0F0u);
  EXPECT_EQ(b.bottomColour, 0u);
  // The bottom colour is 0 and differs from the top colour, yet the background is plain: here the
  // flag is a value of its own with default true, not a comparison as for the script.
  EXPECT_TRUE(b.monoColour);
  EXPECT_EQ(b.titlePosition, 0u);
  EXPECT_TRUE(b.titleFont.IsEmpty());
  EXPECT_TRUE(b.copyrightFont.IsEmpty());
  EXPECT_DOUBLE_EQ(b.copyrightSize, 0);
  EXPECT_EQ(b.copyrightColour, kDefaultCopyrightColour);
  EXPECT_EQ(b.copyrightPosition, 0u);
  EXPECT_EQ(b.bitmapSize, 0u);
  EXPECT_EQ(b.bitmapTpi, -1);
  EXPECT_EQ(b.stretchMode, 0);
}

TEST(BackgroundRecord, StoredValuesAsTheInstallationWroteThem) {
  FakeValues v;
  v.numbers = {{"TitleColor", 0x11}, {"TitleShadow", 0},   {"TopColor", 0x22},  {"BottomColor", 0x33},
               {"MonoColor", 0},     {"TitlePosition", 2}, {"CopyrightPos", 4}, {"BitmapSize", 40},
               {"BitmapTPI", 3},     {"StretchMode", 3}};
  v.texts = {{"DisplayTitle", "x"},           {"TitleSize", "1.25"},    {"TitleFont", "Georgia"},
             {"TaskbarText", "Remove Hello"}, {"CopyrightSize", "0.5"}, {"CopyrightColor", "FF8000"}};
  // The system colours passed are zero, so the non-zero title and top colours must come from the
  // stored values.
  BackgroundSettings b = BackgroundFromStored(v, kPictureOption, {});
  EXPECT_TRUE(b.displayTitleW.Equal(Wide(u"wide")));
  EXPECT_DOUBLE_EQ(b.titleSize, 1.25);
  EXPECT_EQ(b.titleColour, 0x11u);
  // A stored 0 is a value, not an absence: it replaces the default shadow of 1.
  EXPECT_EQ(b.titleShadow, 0u);
  EXPECT_EQ(b.topColour, 0x22u);
  EXPECT_EQ(b.bottomColour, 0x33u);
  EXPECT_FALSE(b.monoColour);
  EXPECT_TRUE(b.taskbarText.Equal("Remove Hello"));
  EXPECT_DOUBLE_EQ(b.copyrightSize, 0.5);
  EXPECT_EQ(b.copyrightColour, 0x000080FFu);
  EXPECT_EQ(b.copyrightPosition, 4u);
  EXPECT_EQ(b.bitmapSize, 40u);
  EXPECT_EQ(b.bitmapTpi, 3);
  EXPECT_EQ(b.stretchMode, 3);
  // Without the picture option the picture values are not read at all.
  b = BackgroundFromStored(v, 0, {});
  EXPECT_EQ(b.bitmapSize, 0u);
  EXPECT_EQ(b.bitmapTpi, -1);
  // The stored 3 is passed over, and the result is 0 as for an absent value, not the record's own
  // 2.
  EXPECT_EQ(b.stretchMode, 0);
}

}  // namespace
}  // namespace tv
