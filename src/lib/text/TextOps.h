// Internal helpers shared by the 8-bit and UTF-16 families of String: one
// template body per operation, instantiated for char and WChar units.
#pragma once

#include <cstdint>

#include "lib/text/Chars.h"
#include "lib/text/String.h"

namespace tv::ops {

inline int32_t Length(const char* t) { return TextLength(t); }
inline int32_t Length(const WChar* t) { return WLength(t); }

// Unit value without sign extension.
inline uint32_t Code(char c) { return static_cast<uint8_t>(c); }
inline uint32_t Code(WChar c) { return static_cast<uint16_t>(c); }

// Case folding of the searches: ASCII for 8-bit units, CharToLower for UTF-16.
inline uint32_t Fold(char c) { return AsciiLower(Code(c)); }
inline uint32_t Fold(WChar c) { return CharToLower(Code(c)); }

template <class U>
inline const U* Begin(const String& s) {
  if constexpr (sizeof(U) == 1) {
    return s.c_str();
  } else {
    return s.w_str();
  }
}

template <class U>
inline int32_t Units(const String& s) {
  return sizeof(U) == 1 ? s.Length() : s.Chars();
}

// Membership in a terminated set; the zero unit is never in a set.
template <class U>
inline bool InSet(U c, const U* set) {
  if (!set || c == U(0)) return false;
  for (; *set; ++set) {
    if (*set == c) return true;
  }
  return false;
}

// Order of two UTF-16 texts with CharToLower folding, then 16-bit unit order.
inline int FoldedCompareW(const WChar* a, int32_t la, const WChar* b, int32_t lb) {
  const int32_t n = la < lb ? la : lb;
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t x = CharToLower(Code(a[i]));
    const uint32_t y = CharToLower(Code(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return la == lb ? 0 : (la < lb ? -1 : 1);
}

}  // namespace tv::ops
