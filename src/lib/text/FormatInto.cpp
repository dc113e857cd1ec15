// The formatter's conversions. A floating-point number is first written out
// exactly, as the decimal digits of its binary value (at most 767 of them), so
// that rounding to any precision is the rounding of the true value.
#include "lib/text/FormatInto.h"

#include <cstdint>
#include <cstring>
#include <cwchar>

namespace tv {
namespace {

// Formats printf-style text into a caller's buffer, with all working storage on the stack.
// FormatIntoV parses each conversion into a Spec, fetches its argument and passes both on; output
// ends up in a Sink, which goes on counting after the buffer is full. PutFloat runs ExactDecimal,
// then Round, and only then a writer, because the writers copy digits and never round. PutPadded
// runs a body twice, first to measure and then to write, so a body must produce the same text each
// time.
constexpr int kMostWidth = 100000;

// Counts every character and keeps those that fit, with room for the
// terminator. A sink of size 0 only counts.
struct Sink {
  char* out;
  size_t size;
  size_t count = 0;

  void Put(char c) {
    // Written as count + 1 < size so that a size of 0 cannot wrap around. With size 8, indexes 0
    // to 6 are filled and 7 is left for the terminator.
    if (count + 1 < size) out[count] = c;
    ++count;
  }
  void Put(const char* text, size_t n) {
    for (size_t i = 0; i < n; ++i) Put(text[i]);
  }
  void Repeat(char c, int n) {
    for (int i = 0; i < n; ++i) Put(c);
  }
};

struct Spec {
  bool left = false, plus = false, space = false, hash = false, zero = false;
  // -1 means "not given", for the precision too. That differs from 0: "%.0d" of 0 prints nothing,
  // while "%d" prints "0".
  int width = -1;
  int precision = -1;
  char conversion = 0;
};

// Sign or prefix, then zeros or spaces up to the width, then the body, which
// body(sink) writes (once to be counted, once for real).
template <class Body>
void PutPadded(Sink& sink, const Spec& spec, const char* prefix, bool zeroPad, Body body) {
  Sink counter{nullptr, 0};
  body(counter);
  const int length = int(std::strlen(prefix) + counter.count);
  const int pad = spec.width > length ? spec.width - length : 0;
  // Spaces go before the prefix and zeros after it: -42 is "   -42" with "%6d" and "-00042" with
  // "%06d".
  if (!spec.left && !zeroPad) sink.Repeat(' ', pad);
  sink.Put(prefix, std::strlen(prefix));
  if (!spec.left && zeroPad) sink.Repeat('0', pad);
  body(sink);
  if (spec.left) sink.Repeat(' ', pad);
}

void PutInteger(Sink& sink, const Spec& spec, unsigned long long magnitude, bool negative, bool isSigned) {
  const unsigned base = spec.conversion == 'o'                                                         ? 8
                        : (spec.conversion == 'x' || spec.conversion == 'X' || spec.conversion == 'p') ? 16
                                                                                                       : 10;
  const char* digitSet = spec.conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  // The longest case is a 64-bit value in octal, which takes 22 digits.
  char digits[24];
  int n = 0;
  for (unsigned long long v = magnitude; v != 0; v /= base) digits[n++] = digitSet[v % base];
  // The digit loop yields nothing for zero, so the default precision of 1 is what prints its "0".
  int precision = spec.precision < 0 ? 1 : spec.precision;
  // '#' makes octal start with a zero by raising the precision just past the digits: 8 has digits
  // "10", so precision 3 gives "010". Zero under the default precision already prints "0" and gets
  // no second one.
  if (spec.conversion == 'o' && spec.hash && precision <= n) precision = n + 1;
  const int zeros = precision > n ? precision - n : 0;
  char prefix[3] = {};
  if (isSigned && negative) prefix[0] = '-';
  else if (isSigned && spec.plus) prefix[0] = '+';
  else if (isSigned && spec.space) prefix[0] = ' ';
  else if (spec.hash && magnitude != 0 && (spec.conversion == 'x' || spec.conversion == 'X')) {
    prefix[0] = '0';
    prefix[1] = spec.conversion;
  }
  // An explicit precision switches the 0 flag off: "%08.3d" of 5 is five spaces and "005".
  PutPadded(sink, spec, prefix, spec.zero && !spec.left && spec.precision < 0, [&](Sink& s) {
    s.Repeat('0', zeros);
    for (int i = n - 1; i >= 0; --i) s.Put(digits[i]);
  });
}

// value = 0.d1 d2 ... d(count) x 10^point; no digits for zero, whose point is 1.
struct Decimal {
  char digits[800];
  int count = 0;
  int point = 1;

  // Positions outside the stored digits read as '0', on both sides. The writers rely on this for
  // padding and for the zeros after the point in small numbers.
  char At(int i) const { return i >= 0 && i < count ? digits[i] : '0'; }
  void DropTrailingZeros() {
    while (count > 0 && digits[count - 1] == '0') --count;
    // All digits can vanish through rounding as well, and the point must then go back to the one
    // that stands for zero.
    if (count == 0) point = 1;
  }
};

// A natural number in limbs of nine decimal digits, least significant first:
// 2^1024 and 2^53 x 5^1074 both fit.
struct BigDecimal {
  uint32_t limbs[90];
  int used = 0;

  explicit BigDecimal(uint64_t v) {
    for (; v != 0; v /= 1000000000u) limbs[used++] = uint32_t(v % 1000000000u);
  }
  void Multiply(uint32_t factor) {
    uint64_t carry = 0;
    for (int i = 0; i < used; ++i) {
      // Cannot overflow: a limb is below 10^9 and the factor below 2^32, so product and carry stay
      // under 2^63.
      const uint64_t product = uint64_t(limbs[i]) * factor + carry;
      limbs[i] = uint32_t(product % 1000000000u);
      carry = product / 1000000000u;
    }
    // The carry may need more than one limb, since a factor such as 5^13 = 1220703125 is itself
    // above 10^9.
    while (carry != 0) {
      limbs[used++] = uint32_t(carry % 1000000000u);
      carry /= 1000000000u;
    }
  }
  // chunk must equal base to the power chunkExponent, the largest step used per pass. For 2^100
  // that is three multiplications by 2^29 and one by 2^13; the remainder is smaller than chunk and
  // so fits 32 bits.
  void MultiplyByPower(uint32_t base, uint32_t chunk, int chunkExponent, int exponent) {
    for (; exponent >= chunkExponent; exponent -= chunkExponent) Multiply(chunk);
    uint32_t rest = 1;
    for (; exponent > 0; --exponent) rest *= base;
    if (rest != 1) Multiply(rest);
  }
};

// The exact digits of |value| (finite).
void ExactDecimal(double value, Decimal& d) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = int(bits >> 52) & 0x7FF;
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  // Subnormals (biased exponent 0) have no implicit leading bit and share this fixed exponent.
  // Other values gain the bit, and their exponent is biased - 1023 - 52.
  int exponent = -1074;
  if (biased != 0) {
    mantissa |= uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  d.count = 0;
  d.point = 1;
  if (mantissa == 0) return;
  // Removing factors of two shortens the work: 0.5 arrives as 2^52 x 2^-53 and becomes 1 x 2^-1,
  // so a single multiplication by 5 remains.
  while (exponent < 0 && (mantissa & 1) == 0) {
    mantissa >>= 1;
    ++exponent;
  }
  BigDecimal big(mantissa);
  // m x 2^e, or for a negative e, m x 5^-e x 10^e.
  if (exponent > 0) big.MultiplyByPower(2, uint32_t{1} << 29, 29, exponent);
  if (exponent < 0) big.MultiplyByPower(5, 1220703125u, 13, -exponent);
  char limb[10];
  for (int i = big.used - 1; i >= 0; --i) {
    uint32_t v = big.limbs[i];
    for (int k = 8; k >= 0; --k, v /= 10) limb[k] = char('0' + v % 10);
    int from = 0;
    // Only the top limb loses its leading zeros; in lower limbs they are real digits.
    // 1234567890123 is held as 1234 and 567890123, and the top one comes out as "1234", not
    // "000001234".
    if (i == big.used - 1)
      while (from < 8 && limb[from] == '0') ++from;
    for (int k = from; k < 9; ++k) d.digits[d.count++] = limb[k];
  }
  // A negative exponent is also the number of decimal places: 0.75 is 3 x 2^-2, giving digits "75"
  // and point 2 - 2 = 0.
  d.point = d.count + (exponent < 0 ? exponent : 0);
  d.DropTrailingZeros();
}

// Keeps the first `keep` digits, rounding the rest half to even.
void Round(Decimal& d, int keep) {
  if (keep >= d.count) return;
  // The first digit lies at least one place beyond the rounding position, so the value is below
  // half a unit and becomes zero: 0.004 with "%.1f" has point -2 and keep -1.
  if (keep < 0) {
    d.count = 0;
    d.point = 1;
    return;
  }
  const char next = d.digits[keep];
  const bool beyond = keep + 1 < d.count;  // trailing zeros are dropped: any digit there is not zero
  const bool odd = keep > 0 && (d.digits[keep - 1] - '0') % 2 == 1;
  // An exact tie goes to the even neighbour: with "%.0f", 2.5 gives "2" and 3.5 gives "4". With
  // keep 0 there is no previous digit and it counts as even, so 0.5 gives "0".
  const bool up = next > '5' || (next == '5' && (beyond || odd));
  d.count = keep;
  if (up) {
    // The carry passes over nines, which become trailing zeros and are cut off. If it runs off the
    // front, the number gains a place: 9.96875 kept to two digits turns "99" into "1" with point
    // 2, which is 10. The same branch turns 0.75 into 1 when keep is 0.
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') --i;
    if (i < 0) {
      d.digits[0] = '1';
      d.count = 1;
      ++d.point;
    } else {
      ++d.digits[i];
      d.count = i + 1;
    }
  }
  d.DropTrailingZeros();
}

// A point of 0 or less means no integer digits, so a single '0' is written. For 0.0625 the point
// is -1, and the fraction starts at At(-1), which gives the zero after the point.
void PutFixed(Sink& s, const Decimal& d, int precision, bool hash) {
  if (d.point <= 0) s.Put('0');
  for (int i = 0; i < d.point; ++i) s.Put(d.At(i));
  if (precision > 0 || hash) s.Put('.');
  for (int i = 0; i < precision; ++i) s.Put(d.At(d.point + i));
}

void PutExponent(Sink& s, const Decimal& d, int precision, bool hash, char e) {
  s.Put(d.At(0));
  if (precision > 0 || hash) s.Put('.');
  for (int i = 1; i <= precision; ++i) s.Put(d.At(i));
  int exponent = d.count == 0 ? 0 : d.point - 1;
  s.Put(e);
  s.Put(exponent < 0 ? '-' : '+');
  if (exponent < 0) exponent = -exponent;
  char digits[4];
  int n = 0;
  // At least two exponent digits are written, as in "e+05"; a double never needs more than three.
  for (; exponent != 0 || n < 2; exponent /= 10) digits[n++] = char('0' + exponent % 10);
  while (n > 0) s.Put(digits[--n]);
}

// %g's body without its trailing zeros: the digits of a fixed or exponent
// body up to the last non-zero one of the fraction, and no lone point.
void PutGeneral(Sink& s, const Decimal& d, int significant, bool hash, char e) {
  // The exponent is taken after rounding, which can change the form: 999999.5 with "%g" rounds to
  // 1 with exponent 6, no longer below the 6 significant digits, and prints "1e+06".
  const int exponent = d.count == 0 ? 0 : d.point - 1;
  const bool fixed = significant > exponent && exponent >= -4;
  const int precision = fixed ? significant - 1 - exponent : significant - 1;
  if (hash) {
    if (fixed) PutFixed(s, d, precision, true);
    else PutExponent(s, d, precision, true, e);
    return;
  }
  // The fraction's digits worth writing: up to the last non-zero digit.
  const int firstFraction = fixed ? d.point : 1;
  // Stored digits have no trailing zeros, so those past the point are exactly the fraction worth
  // writing. For 100 the count is 1 - 3, raised to 0, and no point is written; 0.25 keeps 2 - 0 =
  // 2.
  int kept = d.count - firstFraction;
  if (kept < 0) kept = 0;
  if (kept > precision) kept = precision;
  if (fixed) PutFixed(s, d, kept, false);
  else PutExponent(s, d, kept, false, e);
}

void PutFloat(Sink& sink, const Spec& spec, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // The sign is read from the bits because -0.0 < 0 is false; negative zero prints "-0" with "%g".
  const bool negative = (bits >> 63) != 0;
  const bool upper = spec.conversion == 'E' || spec.conversion == 'F' || spec.conversion == 'G';
  const bool nan = value != value;
  char prefix[2] = {};
  if (negative && !nan) prefix[0] = '-';
  else if (spec.plus) prefix[0] = '+';
  else if (spec.space) prefix[0] = ' ';
  // Infinity minus itself is NaN, which compares unequal to 0, so this catches both infinities.
  // They are padded with spaces even under the 0 flag.
  if (nan || value - value != 0) {
    const char* text = nan ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    PutPadded(sink, spec, prefix, false, [&](Sink& s) { s.Put(text, 3); });
    return;
  }
  Decimal d;
  ExactDecimal(value, d);
  const int precision = spec.precision < 0 ? 6 : spec.precision;
  const char e = upper ? 'E' : 'e';
  switch (spec.conversion) {
    case 'f':
    case 'F':
      // Round counts from the first digit, so the integer digits are added: 12.345 with "%.1f" has
      // point 2 and keeps 3 digits.
      Round(d, d.point + precision);
      break;
    case 'e':
    case 'E':
      Round(d, precision + 1);
      break;
    default:
      Round(d, precision == 0 ? 1 : precision);
      break;
  }
  const bool zeroPad = spec.zero && !spec.left;
  PutPadded(sink, spec, prefix, zeroPad, [&](Sink& s) {
    if (spec.conversion == 'f' || spec.conversion == 'F') PutFixed(s, d, precision, spec.hash);
    else if (spec.conversion == 'e' || spec.conversion == 'E') PutExponent(s, d, precision, spec.hash, e);
    else PutGeneral(s, d, precision == 0 ? 1 : precision, spec.hash, e);
  });
}

// One wide unit in 8-bit text: Latin-1 passes, anything else is '?'.
char NarrowUnit(wint_t unit) { return unit < 0x100 ? char(unit) : '?'; }

// Applied after each parsed digit, so the next step reaches at most 100000 x 10 + 9 and a long run
// of digits cannot overflow int.
int Clamp(int n) { return n > kMostWidth ? kMostWidth : n; }

}  // namespace

int FormatIntoV(char* out, size_t size, const char* format, va_list args) {
  Sink sink{out, size};
  const char* f = format ? format : "";
  while (*f) {
    if (*f != '%') {
      sink.Put(*f++);
      continue;
    }
    // Remembers the '%' so that an incomplete or unknown conversion can be copied out unchanged.
    const char* start = f++;
    Spec spec;
    for (;; ++f) {
      if (*f == '-') spec.left = true;
      else if (*f == '+') spec.plus = true;
      else if (*f == ' ') spec.space = true;
      else if (*f == '#') spec.hash = true;
      else if (*f == '0') spec.zero = true;
      else break;
    }
    if (*f == '*') {
      ++f;
      // Arguments must be fetched in the order width, precision, value, matching the order in
      // which the caller passed them.
      spec.width = va_arg(args, int);
      if (spec.width < 0) {
        spec.left = true;
        // A negative '*' width means left-aligned. INT32_MIN has no positive counterpart in int,
        // so it goes straight to the cap.
        spec.width = spec.width == INT32_MIN ? kMostWidth : -spec.width;
      }
    } else {
      while (*f >= '0' && *f <= '9') spec.width = Clamp((spec.width < 0 ? 0 : spec.width) * 10 + (*f++ - '0'));
    }
    spec.width = Clamp(spec.width);
    if (*f == '.') {
      ++f;
      spec.precision = 0;
      if (*f == '*') {
        ++f;
        spec.precision = va_arg(args, int);
        // A negative '*' precision counts as not given, so the conversion's default applies.
        if (spec.precision < 0) spec.precision = -1;
      } else {
        while (*f >= '0' && *f <= '9') spec.precision = Clamp(spec.precision * 10 + (*f++ - '0'));
      }
      spec.precision = Clamp(spec.precision);
    }
    // Inside the loop this variable hides the parameter size; the terminator code after the loop
    // uses the buffer size again.
    enum { kInt, kChar, kShort, kLong, kLongLong, kSize, kMax, kPtrDiff, kLongDouble } size = kInt;
    // The doubled letters are tested before the single ones, or "hh" would be read as "h" followed
    // by an unknown conversion 'h'.
    if (f[0] == 'h' && f[1] == 'h') f += 2, size = kChar;
    else if (f[0] == 'h') f += 1, size = kShort;
    else if (f[0] == 'l' && f[1] == 'l') f += 2, size = kLongLong;
    else if (f[0] == 'l') f += 1, size = kLong;
    else if (f[0] == 'z') f += 1, size = kSize;
    else if (f[0] == 'j') f += 1, size = kMax;
    else if (f[0] == 't') f += 1, size = kPtrDiff;
    else if (f[0] == 'L') f += 1, size = kLongDouble;
    else if (f[0] == 'I' && f[1] == '6' && f[2] == '4') f += 3, size = kLongLong;
    else if (f[0] == 'I' && f[1] == '3' && f[2] == '2') f += 3, size = kInt;
    spec.conversion = *f;
    // The format ended inside a conversion: "50%" comes out as "50%". Stopping here also keeps f
    // from moving past the terminator.
    if (spec.conversion == 0) {
      sink.Put(start, size_t(f - start));
      break;
    }
    ++f;
    switch (spec.conversion) {
      case 'd':
      case 'i': {
        long long v;
        switch (size) {
          case kChar:
            // Small types arrive promoted to int and are cut back to their own width: "%hhd" of
            // 300 prints 44.
            v = static_cast<signed char>(va_arg(args, int));
            break;
          case kShort:
            v = static_cast<short>(va_arg(args, int));
            break;
          case kLong:
            v = va_arg(args, long);
            break;
          case kLongLong:
            v = va_arg(args, long long);
            break;
          case kSize:
            v = va_arg(args, ptrdiff_t);
            break;  // the signed type of size_t's width
          case kMax:
            v = va_arg(args, intmax_t);
            break;
          case kPtrDiff:
            v = va_arg(args, ptrdiff_t);
            break;
          default:
            v = va_arg(args, int);
            break;
        }
        // Negating in unsigned arithmetic gives the most negative value its magnitude of 2^63
        // without signed overflow.
        const unsigned long long magnitude = v < 0 ? 0ull - static_cast<unsigned long long>(v) : v;
        PutInteger(sink, spec, magnitude, v < 0, true);
        break;
      }
      case 'u':
      case 'o':
      case 'x':
      case 'X': {
        unsigned long long v;
        switch (size) {
          case kChar:
            v = static_cast<unsigned char>(va_arg(args, unsigned));
            break;
          case kShort:
            v = static_cast<unsigned short>(va_arg(args, unsigned));
            break;
          case kLong:
            v = va_arg(args, unsigned long);
            break;
          case kLongLong:
            v = va_arg(args, unsigned long long);
            break;
          case kSize:
            v = va_arg(args, size_t);
            break;
          case kMax:
            v = va_arg(args, uintmax_t);
            break;
          case kPtrDiff:
            // Going through size_t keeps a negative value at pointer width instead of
            // sign-extending it to 64 bits on a 32-bit target.
            v = static_cast<size_t>(va_arg(args, ptrdiff_t));
            break;
          default:
            v = va_arg(args, unsigned);
            break;
        }
        PutInteger(sink, spec, v, false, false);
        break;
      }
      case 'p': {
        const uintptr_t v = reinterpret_cast<uintptr_t>(va_arg(args, void*));
        if (spec.width < 0 && spec.precision < 0) spec.precision = int(2 * sizeof(void*));
        PutInteger(sink, spec, v, false, false);
        break;
      }
      case 'c':
      case 'C': {
        const char c = (size == kLong || spec.conversion == 'C')
                           ? NarrowUnit(static_cast<wint_t>(va_arg(args, unsigned)))
                           : static_cast<char>(va_arg(args, int));
        PutPadded(sink, spec, "", false, [&](Sink& s) { s.Put(c); });
        break;
      }
      case 's':
      case 'S': {
        if (size == kLong || spec.conversion == 'S') {
          const wchar_t* text = va_arg(args, const wchar_t*);
          if (!text) text = L"(null)";
          size_t n = std::wcslen(text);
          if (spec.precision >= 0 && size_t(spec.precision) < n) n = size_t(spec.precision);
          PutPadded(sink, spec, "", false, [&](Sink& s) {
            for (size_t i = 0; i < n; ++i) s.Put(NarrowUnit(wint_t(text[i])));
          });
        } else {
          const char* text = va_arg(args, const char*);
          if (!text) text = "(null)";
          size_t n = 0;
          while (text[n] && (spec.precision < 0 || n < size_t(spec.precision))) ++n;
          PutPadded(sink, spec, "", false, [&](Sink& s) { s.Put(text, n); });
        }
        break;
      }
      case 'e':
      case 'E':
      case 'f':
      case 'F':
      case 'g':
      case 'G': {
        // A long double must be fetched as one to keep the argument list in step; it is then
        // formatted with double precision.
        const double v = size == kLongDouble ? static_cast<double>(va_arg(args, long double)) : va_arg(args, double);
        PutFloat(sink, spec, v);
        break;
      }
      case 'n':
        // Writing through an argument is never wanted; the argument is skipped.
        (void)va_arg(args, void*);
        break;
      case '%':
        sink.Put('%');
        break;
      default:
        // Copies everything from the '%' through the unknown letter and fetches no argument.
        sink.Put(start, size_t(f - start));
        break;
    }
  }
  // Ends the text where it stops or, when it was cut, in the last byte: "hello" with size 4 leaves
  // "hel". The returned length is still 5, which tells the caller about the cut.
  if (size > 0) out[sink.count < size ? sink.count : size - 1] = 0;
  return sink.count > size_t(INT32_MAX) ? INT32_MAX : int(sink.count);
}

int FormatInto(char* out, size_t size, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = FormatIntoV(out, size, format, args);
  va_end(args);
  return n;
}

}  // namespace tv
