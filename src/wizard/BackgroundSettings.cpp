#include "wizard/BackgroundSettings.h"

#include "uninstall/UninstallKeyNames.h"

namespace tv {

namespace {

// The -1 also covers the zero that ends a string, which is what stops ParseColourText at the end
// of a short text.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

BackgroundSettings BackgroundFromScript(const Settings& script) {
  BackgroundSettings b;
  b.displayTitleW = script.DisplayTitle;
  b.titleSize = script.TitleSize;
  b.titleColour = static_cast<uint32_t>(script.TitleColor);
  b.titleShadow = script.TitleShadow;
  b.topColour = static_cast<uint32_t>(script.TopColor);
  b.bottomColour = static_cast<uint32_t>(script.BottomColor);
  b.monoColour = script.MonoColor();
  b.titlePosition = script.TitlePosition;
  b.titleFont = script.TitleFont;
  b.taskbarText = script.TaskbarText;
  b.copyrightPosition = script.CopyrightPos;
  if (script.CopyrightPos != 0) {
    b.copyrightTextW = script.CopyrightText;
    b.copyrightFont = script.CopyrightFont;
    b.copyrightSize = script.CopyrightSize;
    b.copyrightColour = static_cast<uint32_t>(script.CopyrightColor);
  }
  const bool picture = script.HasScriptOption(ScriptOption::kBackgroundPicture) && !script.BackgroundPicture.IsEmpty();
  // A negative size would become a huge percentage in the unsigned field, so it counts as no
  // picture.
  b.bitmapSize = picture && script.BitmapSize > 0 ? static_cast<uint32_t>(script.BitmapSize) : 0;
  b.bitmapTpi = picture ? script.BitmapTPI : -1;
  b.stretchMode = script.StretchMode;
  return b;
}

BackgroundSettings BackgroundFromStored(StoredBackgroundValues& values, uint64_t scriptOptions,
                                        const SystemColours& colours) {
  namespace k = uninstallkey;
  BackgroundSettings b;
  // The value is used only when the lookup succeeds, so a source may leave its output untouched on
  // failure.
  auto number = [&](const char* name, uint32_t fallback) {
    uint32_t v = 0;
    return values.Number(name, v) ? v : fallback;
  };
  auto text = [&](const char* name) {
    String v;
    return values.Text(name, v) ? v : String();
  };
  auto textW = [&](const char* name) {
    String v;
    return values.TextW(name, v) ? v : String();
  };
  b.displayTitleW = textW(k::kDisplayTitle);
  b.titleSize = ParseSizeText(text(k::kTitleSize), 1.0);
  b.titleColour = number(k::kTitleColor, colours.windowText);
  b.titleShadow = number(k::kTitleShadow, 1);
  b.topColour = number(k::kTopColor, colours.window);
  b.bottomColour = number(k::kBottomColor, 0);
  // A missing value counts as 1, so the plain colour is the default here, unlike in the record
  // itself.
  b.monoColour = number(k::kMonoColor, 1) != 0;
  b.titlePosition = number(k::kTitlePosition, 0);
  b.titleFont = text(k::kTitleFont);
  b.taskbarText = text(k::kTaskbarText);
  b.copyrightTextW = textW(k::kCopyrightText);
  b.copyrightFont = text(k::kCopyrightFont);
  b.copyrightSize = ParseSizeText(text(k::kCopyrightSize), 0);
  uint32_t colour = 0;
  // A missing or unreadable colour keeps the record's own.
  if (ParseColourText(text(k::kCopyrightColor), colour)) b.copyrightColour = colour;
  b.copyrightPosition = number(k::kCopyrightPos, 0);
  b.bitmapSize = 0;
  b.bitmapTpi = -1;
  b.stretchMode = 0;
  if ((scriptOptions >> ScriptOption::kBackgroundPicture) & 1) {
    b.bitmapSize = number(k::kBitmapSize, 0);
    // The fallback turns into -1 in the signed field, meaning no transparent entry.
    b.bitmapTpi = static_cast<int32_t>(number(k::kBitmapTpi, 0xFFFFFFFF));
    b.stretchMode = static_cast<int32_t>(number(k::kStretchMode, 0));
  }
  return b;
}

bool ParseColourText(const String& text, uint32_t& colour) {
  const char* p = text.c_str();
  if (*p == '#') ++p;
  uint32_t value = 0;
  int digits = 0;
  for (; digits < 6; ++digits, ++p) {
    const int v = HexValue(*p);
    if (v < 0) break;
    value = value << 4 | static_cast<uint32_t>(v);
  }
  // Returns before the output is written, so the caller's colour stays as it was.
  if (digits == 0) return false;
  // The digits are the right end of RRGGBB; COLORREF keeps red lowest.
  const uint32_t red = value >> 16 & 0xFF, green = value >> 8 & 0xFF, blue = value & 0xFF;
  // "#FF8000" gives red FF, green 80 and blue 00, stored as 0x0080FF. A short "80" fills only the
  // blue pair and gives 0x800000.
  colour = red | green << 8 | blue << 16;
  return true;
}

double ParseSizeText(const String& text, double fallback) {
  const char* p = text.c_str();
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  double value = 0;
  bool any = false;
  for (; *p >= '0' && *p <= '9'; ++p, any = true) value = value * 10 + (*p - '0');
  if (*p == '.' || *p == ',') {
    double scale = 0.1;
    // For "2,5" this adds 5 * 0.1 to 2. Digits on either side of the separator are enough, so ".5"
    // is a number and "." is not. Reading stops at the first other character: "1e3" gives 1.
    for (++p; *p >= '0' && *p <= '9'; ++p, any = true, scale /= 10) value += (*p - '0') * scale;
  }
  if (!any) return fallback;
  return negative ? -value : value;
}

}  // namespace tv
