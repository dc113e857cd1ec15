// Reading numbers from a String.
#include "lib/text/DecimalNumber.h"
#include "lib/text/String.h"
#include "lib/text/TextOps.h"

namespace tv {
namespace {

// Reads an optional sign and digits exactly at the cursor, skipping no blanks. A position outside
// the text gives kBadNumber and leaves the cursor alone; a null cursor reads from 0.
template <class U>
int32_t ParseIntUnits(const U* s, int32_t len, int32_t* cursor) {
  int32_t i = cursor ? *cursor : 0;
  if (i < 0 || i >= len) return kBadNumber;
  bool negative = false;
  int32_t p = i;
  if (s[p] == U('+') || s[p] == U('-')) {
    negative = s[p] == U('-');
    ++p;
  }
  // Unsigned arithmetic: the reading wraps instead of overflowing.
  uint32_t value = 0;
  int32_t digits = 0;
  while (p < len && IsDigit(ops::Code(s[p]))) {
    value = value * 10 + (ops::Code(s[p]) - '0');
    ++p;
    ++digits;
  }
  // A sign without digits, as in "-x", gives 0 but leaves the cursor before the sign, so an
  // unmoved cursor tells the caller that nothing was read.
  if (digits == 0) return 0;
  if (cursor) *cursor = p;
  // Negating while still unsigned lets "-2147483648" come out right: 0u - 0x80000000 is 0x80000000
  // again, the smallest int32_t.
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// Takes no sign: at "-5" the loop stops at once, the result is 0 and the cursor stays where it
// was.
template <class U>
uint64_t ParseUInt64Units(const U* s, int32_t len, int32_t* cursor) {
  int32_t p = cursor ? *cursor : 0;
  if (p < 0 || p >= len) return kBadUInt64;
  uint64_t value = 0;
  while (p < len && IsDigit(ops::Code(s[p]))) {
    value = value * 10 + (ops::Code(s[p]) - '0');
    ++p;
  }
  if (cursor) *cursor = p;
  return value;
}

// Knows no "0x" prefix: "0x1F" reads the 0 and leaves the cursor at the x. Past eight digits the
// high ones are shifted out, so "123456789" gives 0x23456789.
template <class U>
uint32_t ParseHexUnits(const U* s, int32_t len, int32_t* cursor) {
  int32_t p = cursor ? *cursor : 0;
  if (p < 0 || p >= len) return kBadHexNumber;
  uint32_t value = 0;
  while (p < len && HexValue(ops::Code(s[p])) >= 0) {
    value = value * 16 + uint32_t(HexValue(ops::Code(s[p])));
    ++p;
  }
  if (cursor) *cursor = p;
  return value;
}

// A sign or point counts as a start even when no digit follows. In "a-b7" the result is 1, the
// '-', so the integer readers built on this give 0 and never reach the 7.
template <class U>
int32_t NumberStart(const U* s, int32_t len, int32_t start) {
  if (start < 0) start = 0;
  for (int32_t i = start; i < len; ++i) {
    uint32_t c = ops::Code(s[i]);
    if (IsDigit(c) || c == '+' || c == '-' || c == '.') return i;
  }
  return -1;
}

template <class U>
int64_t Int64Units(const U* s, int32_t len, int32_t start) {
  int32_t p = NumberStart(s, len, start);
  if (p < 0) return 0;
  bool negative = false;
  if (s[p] == U('+') || s[p] == U('-')) {
    negative = s[p] == U('-');
    ++p;
  }
  uint64_t value = 0;
  while (p < len && IsDigit(ops::Code(s[p]))) {
    value = value * 10 + (ops::Code(s[p]) - '0');
    ++p;
  }
  return static_cast<int64_t>(negative ? 0 - value : value);
}

template <class U>
double DoubleUnits(const U* s, int32_t len, int32_t start) {
  int32_t p = NumberStart(s, len, start);
  if (p < 0) return 0;
  // Copy the characters a number may hold, so that the reading never runs past
  // the text and UTF-16 digits read like 8-bit ones.
  char buffer[128];
  int32_t n = 0;
  // Stops at 127 characters to keep room for the terminator; whatever follows in a longer number
  // is ignored.
  while (p < len && n < int32_t(sizeof buffer) - 1) {
    uint32_t c = ops::Code(s[p]);
    if (!(IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) break;
    buffer[n++] = char(c);
    ++p;
  }
  buffer[n] = 0;
  return ParseDecimalNumber(buffer);
}

}  // namespace

int32_t String::ParseInt(int32_t* cursor) const { return ParseIntUnits(c_str(), length_, cursor); }
int32_t String::ParseIntW(int32_t* cursor) const { return ParseIntUnits(w_str(), Chars(), cursor); }
uint64_t String::ParseUInt64(int32_t* cursor) const { return ParseUInt64Units(c_str(), length_, cursor); }
uint64_t String::ParseUInt64W(int32_t* cursor) const { return ParseUInt64Units(w_str(), Chars(), cursor); }
uint32_t String::ParseHex(int32_t* cursor) const { return ParseHexUnits(c_str(), length_, cursor); }
uint32_t String::ParseHexW(int32_t* cursor) const { return ParseHexUnits(w_str(), Chars(), cursor); }

// A start found by NumberStart lies inside the text, so the out-of-range exit of ParseIntUnits is
// not taken and a text without a number gives 0.
int32_t String::IntAt(int32_t start) const {
  int32_t p = NumberStart(c_str(), length_, start);
  return p < 0 ? 0 : ParseIntUnits(c_str(), length_, &p);
}
int32_t String::IntAtW(int32_t start) const {
  int32_t p = NumberStart(w_str(), Chars(), start);
  return p < 0 ? 0 : ParseIntUnits(w_str(), Chars(), &p);
}
int64_t String::Int64At(int32_t start) const { return Int64Units(c_str(), length_, start); }
int64_t String::Int64AtW(int32_t start) const { return Int64Units(w_str(), Chars(), start); }
double String::DoubleAt(int32_t start) const { return DoubleUnits(c_str(), length_, start); }
double String::DoubleAtW(int32_t start) const { return DoubleUnits(w_str(), Chars(), start); }

}  // namespace tv
