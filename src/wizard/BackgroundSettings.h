// The background window's settings: one record that the installer fills from
// the installation script and the uninstaller from the values the
// installation stored with the product's registration.
//
// Portable: reading the stored values goes through a small source interface,
// so the defaults of missing values are tested without a registry.
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "payload/Settings.h"

namespace tv {

// Colours are 0x00BBGGRR (red in the low byte).
inline constexpr uint32_t kDefaultTitleColour = 0xFFFEF7;
inline constexpr uint32_t kDefaultCopyrightColour = 0xFEFCEC;
inline constexpr char kDefaultTitleFonts[] = "Cambria Bold Italic, Times New Roman Bold Italic";
inline constexpr char kDefaultCopyrightFonts[] = "Calibri Bold Italic, Verdana Bold Italic, Arial Bold Italic";

// Title and copyright position codes; 0 means the text is not shown.
enum class TextPosition : uint8_t {
  kNone = 0,
  kTopLeft = 1,
  kTopCentre = 2,
  kTopRight = 3,
  kBottomLeft = 4,
  kBottomCentre = 5,
  kBottomRight = 6,
};

// How the picture is placed (StretchMode).
enum class PicturePlacement : int32_t {
  kStretch = 0,      // over the picture area
  kFit = 1,          // inside it, keeping the aspect ratio, centred
  kWholeFactor = 2,  // by the largest whole factor that fits, centred
  kTile = 3,         // the whole window at natural size
};

struct BackgroundSettings {
  String displayTitleW;    // UTF-16, may hold several lines
  double titleSize = 1.0;  // 1.0 is 26 points
  uint32_t titleColour = kDefaultTitleColour;
  uint32_t titleShadow = 1;  // offset in pixels; 0 = none
  uint32_t topColour = 0;
  uint32_t bottomColour = 0;
  bool monoColour = false;
  uint32_t titlePosition = 0;
  String titleFont = kDefaultTitleFonts;  // names separated by commas
  String taskbarText;                     // the window's caption (8-bit)
  String copyrightTextW;                  // UTF-16, may hold several lines
  String copyrightFont = kDefaultCopyrightFonts;
  double copyrightSize = 1.0;  // 1.0 is 16 points
  uint32_t copyrightColour = kDefaultCopyrightColour;
  uint32_t copyrightPosition = 0;
  uint32_t bitmapSize = 0;  // percent of the window; 0 = no picture
  int32_t bitmapTpi = -1;   // palette index shown as transparent; -1 = none
  int32_t stretchMode = 2;
};

// The record as the installation script gives it. The picture settings count
// only when the product has a background picture (script option 15 and
// picture bytes); otherwise no picture is drawn.
BackgroundSettings BackgroundFromScript(const Settings& script);

// Where the uninstaller's values come from: one lookup per value type, false
// when the value is missing (or of another type).
class StoredBackgroundValues {
 public:
  virtual ~StoredBackgroundValues() = default;
  virtual bool Number(const char* name, uint32_t& out) = 0;
  virtual bool Text(const char* name, String& out) = 0;    // 8-bit
  virtual bool TextW(const char* name, String& outW) = 0;  // UTF-16
};

// The system colours that stand in for missing colour values.
struct SystemColours {
  uint32_t windowText = 0;
  uint32_t window = 0xFFFFFF;
};

// The record as the uninstaller reads it back; a missing value takes the
// uninstaller's default (which is not always the record's own). The picture
// values are read only when the stored script options carry option 15.
BackgroundSettings BackgroundFromStored(StoredBackgroundValues& values, uint64_t scriptOptions,
                                        const SystemColours& colours);

// A colour text: one leading '#' skipped, up to six hexadecimal digits (either
// case) aligned to the right of six, read as red, green and blue pairs. False
// (and no colour) for a text without hexadecimal digits.
bool ParseColourText(const String& text, uint32_t& colour);

// A number stored as text ("1", "1.5", "-0.25", "2,5"); the fallback when the
// text holds no number.
double ParseSizeText(const String& text, double fallback);

}  // namespace tv
