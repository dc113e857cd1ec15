// A small bitmap font of the builder's own, 5 x 7 pixels a character, for the
// texts it draws into its default wizard pictures. Printable ASCII; the
// accented letters of code page 1252 are drawn as their base letters, and any
// other character as "?".
#pragma once

#include <cstdint>
#include <string_view>

namespace tv {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
// Columns from one character's left edge to the next one's.
inline constexpr int kGlyphAdvance = kGlyphWidth + 1;

// Whether the glyph of an 8-bit character (code page 1252) lights the pixel at
// column x (0 left), row y (0 top).
bool GlyphPixel(uint8_t character, int x, int y);

}  // namespace tv
