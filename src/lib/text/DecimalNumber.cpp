// The number's digits make an integer D and its exponent a power of ten, so
// the value is D x 10^k. Both become binary integers, and one division gives
// the 63 or 64 leading bits of the value and whether anything is left over:
// enough to round to the 53 bits of a double, or fewer for a subnormal one.
#include "lib/text/DecimalNumber.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tv {
namespace {

// More digits than any halfway point between two doubles has (767); the rest
// only tell whether the value lies above the digits kept.
constexpr int kMostDigits = 780;

// A natural number in 32-bit limbs, least significant first: room for
// 10^1126 shifted by 64 bits.
struct BigBinary {
  uint32_t limbs[200];
  int used = 0;

  void MultiplyAdd(uint32_t factor, uint32_t add) {
    uint64_t carry = add;
    for (int i = 0; i < used; ++i) {
      const uint64_t v = uint64_t(limbs[i]) * factor + carry;
      limbs[i] = uint32_t(v);
      carry = v >> 32;
    }
    if (carry != 0) limbs[used++] = uint32_t(carry);
  }
  void MultiplyByPowerOfTen(int exponent) {
    for (; exponent >= 9; exponent -= 9) MultiplyAdd(1000000000u, 0);
    uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= 10;
    if (rest != 1) MultiplyAdd(rest, 0);
  }
  int BitLength() const {
    if (used == 0) return 0;
    int bits = 32 * (used - 1);
    for (uint32_t top = limbs[used - 1]; top != 0; top >>= 1) ++bits;
    return bits;
  }
  bool Bit(int i) const { return (limbs[i / 32] >> (i % 32)) & 1u; }
  void ShiftLeft(int bits) {
    if (bits <= 0 || used == 0) return;
    const int whole = bits / 32, part = bits % 32;
    // From the top down, each limb is read before anything is written over it.
    limbs[used + whole] = 0;
    for (int i = used - 1; i >= 0; --i) {
      const uint64_t v = uint64_t(limbs[i]) << part;
      limbs[i + whole + 1] |= uint32_t(v >> 32);
      limbs[i + whole] = uint32_t(v);
    }
    for (int i = 0; i < whole; ++i) limbs[i] = 0;
    used += whole + 1;
    Trim();
  }
  // this = this * 2 + bit
  void Double(bool bit) {
    uint32_t carry = bit ? 1u : 0u;
    for (int i = 0; i < used; ++i) {
      const uint32_t next = limbs[i] >> 31;
      limbs[i] = (limbs[i] << 1) | carry;
      carry = next;
    }
    if (carry != 0) limbs[used++] = carry;
  }
  bool AtLeast(const BigBinary& other) const {
    if (used != other.used) return used > other.used;
    for (int i = used - 1; i >= 0; --i)
      if (limbs[i] != other.limbs[i]) return limbs[i] > other.limbs[i];
    return true;
  }
  void Subtract(const BigBinary& other) {
    int64_t borrow = 0;
    for (int i = 0; i < used; ++i) {
      int64_t v = int64_t(limbs[i]) - (i < other.used ? other.limbs[i] : 0) - borrow;
      borrow = v < 0 ? 1 : 0;
      limbs[i] = uint32_t(v + (borrow << 32));
    }
    Trim();
  }
  void Trim() {
    while (used > 0 && limbs[used - 1] == 0) --used;
  }
};

}  // namespace

double ParseDecimalNumber(const char* text) {
  const char* p = text;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  char digits[kMostDigits + 1];
  int count = 0;
  long long exponent = 0;  // of the last digit kept
  bool anyDigit = false;
  bool beyond = false;  // a non-zero digit after those kept
  auto take = [&](char c, bool fraction) {
    anyDigit = true;
    if (count == 0 && c == '0') {
      if (fraction) --exponent;
      return;
    }
    if (count < kMostDigits) {
      digits[count++] = c;
      if (fraction) --exponent;
    } else {
      if (c != '0') beyond = true;
      if (!fraction) ++exponent;
    }
  };
  for (; *p >= '0' && *p <= '9'; ++p) take(*p, false);
  if (*p == '.') {
    for (++p; *p >= '0' && *p <= '9'; ++p) take(*p, true);
  }
  if (!anyDigit) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    const bool below = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    if (*q >= '0' && *q <= '9') {
      long long e = 0;
      for (; *q >= '0' && *q <= '9'; ++q)
        if (e < 100000) e = e * 10 + (*q - '0');
      exponent += below ? -e : e;
    }
  }
  const double sign = negative ? -1.0 : 1.0;
  if (count == 0) return sign * 0.0;
  // A digit beyond those kept is a 1 after them: the value lies above the
  // digits, below their next step, and is never a halfway point.
  if (beyond) {
    digits[count++] = '1';
    --exponent;
  }
  // value < 10^(count + exponent)
  if (count + exponent > 310) return sign * HUGE_VAL;
  if (count + exponent < -326) return sign * 0.0;

  BigBinary number, divisor;
  for (int i = 0; i < count;) {
    uint32_t chunk = 0, scale = 1;
    for (int k = 0; k < 9 && i < count; ++k, ++i) {
      chunk = chunk * 10 + uint32_t(digits[i] - '0');
      scale *= 10;
    }
    if (number.used == 0) {
      if (chunk != 0) number.limbs[number.used++] = chunk;
    } else {
      number.MultiplyAdd(scale, chunk);
    }
  }
  divisor.limbs[0] = 1;
  divisor.used = 1;
  if (exponent > 0) number.MultiplyByPowerOfTen(int(exponent));
  if (exponent < 0) divisor.MultiplyByPowerOfTen(int(-exponent));
  // value = number / divisor = (number x 2^s / divisor) x 2^-s, with s
  // chosen so that the quotient has 63 or 64 bits.
  const int s = 63 + divisor.BitLength() - number.BitLength();
  if (s > 0) number.ShiftLeft(s);
  if (s < 0) divisor.ShiftLeft(-s);
  uint64_t quotient = 0;
  BigBinary rest;
  for (int i = number.BitLength() - 1; i >= 0; --i) {
    rest.Double(number.Bit(i));
    quotient <<= 1;
    if (rest.AtLeast(divisor)) {
      rest.Subtract(divisor);
      quotient |= 1;
    }
  }
  int quotientBits = 0;
  for (uint64_t q = quotient; q != 0; q >>= 1) ++quotientBits;
  // value in [2^e2, 2^(e2 + 1)); below 2^-1022 fewer bits are kept.
  const int e2 = quotientBits - 1 - s;
  if (e2 > 1023) return sign * HUGE_VAL;
  const int keep = e2 >= -1022 ? 53 : e2 + 1075;
  if (keep < 0) return sign * 0.0;
  const int shift = quotientBits - keep;
  uint64_t mantissa = shift >= 64 ? 0 : quotient >> shift;
  const bool half = (quotient >> (shift - 1)) & 1;
  const bool above = (quotient & ((uint64_t{1} << (shift - 1)) - 1)) != 0 || rest.used != 0;
  if (half && (above || (mantissa & 1))) ++mantissa;
  return sign * std::ldexp(double(mantissa), shift - s);
}

}  // namespace tv
