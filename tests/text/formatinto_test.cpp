// The library's printf-style formatter. Fixed cases hold the texts that
// mingw-w64's C99 stdio (the engine's formatter before this one) writes; the
// comparisons run the C library's own snprintf beside it over many numbers,
// which is glibc on the host and mingw-w64's stdio under Wine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include <cwchar>

#include "lib/text/FormatInto.h"

namespace {

// Formats the same arguments through the library's formatter and through the C library's vsnprintf
// and compares the texts. Fixed cases pin the results where C libraries differ or the rules are
// easy to get wrong; the loops then run many formats over many numbers. Ours and Theirs take the
// same arguments and use buffers of one size, so a difference comes from the formatting itself.
// The size limit and the returned count are tested by calling FormatInto directly.
std::string Ours(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Room for the longest text here: the largest doubles under %.25f take 309 digits, a point, 25
  // decimals and perhaps a sign, about 336 characters.
  char text[2048];
  tv::FormatIntoV(text, sizeof text, format, args);
  va_end(args);
  return text;
}

std::string Theirs(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char text[2048];
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Short integer types keep only their low bits: 300 as %hhd is 300 - 256 = 44, and 70000 as %hu is
// 70000 - 65536 = 4464. Unknown conversions such as %q, and one the text breaks off in, are copied
// as they stand, while %5% gives a bare percent sign. Pointers have no 0x and fill 8 or 16 digits
// by pointer size, but a given width pads the short form with spaces instead.
TEST(FormatInto, TextsAsMingwWritesThem) {
  // Rounding works on the exact binary value. 0.125 is a true tie and goes to the even digit,
  // 0.12; 2.345 is stored slightly above its decimal form and gives 2.35; 1.005 is stored slightly
  // below and gives 1.00.
  struct Case {
    std::string got;
    const char* want;
  } cases[] = {
      {Ours("[%5.3d] [%-5x|] [%#o] [%#x] [%#X] [%.0d] [%+u] [% d] [%05d] [%-05d]", 7, 255, 8, 0, 255, 0, 5u, 3, -42,
            -42),
       "[  007] [ff   |] [010] [0] [0XFF] [] [5] [ 3] [-0042] [-42  ]"},
      {Ours("[%zu] [%lld] [%I64d] [%hhd] [%hu] [%jd] [%5s] [%.2s] [%-5s|] [%s]", size_t{7}, -1LL, 5LL, 300, 70000,
            intmax_t{9}, "ab", "abcdef", "x", static_cast<const char*>(nullptr)),
       "[7] [-1] [5] [44] [4464] [9] [   ab] [ab] [x    |] [(null)]"},
      {Ours("[%02d:%02d:%02d.%03d] [%04d-%02d] [%08X] [%08zX] [%c] [%%]", 1, 2, 3, 4, 2026, 12, 0xBEEFu, size_t{0x1F},
            'q'),
       "[01:02:03.004] [2026-12] [0000BEEF] [0000001F] [q] [%]"},
      {Ours("[%p] [%20p] [%-12p|] [%p]", reinterpret_cast<void*>(0x12ab), reinterpret_cast<void*>(0x12ab),
            reinterpret_cast<void*>(0x12ab), static_cast<void*>(nullptr)),
       sizeof(void*) == 4 ? "[000012ab] [                12ab] [12ab        |] [00000000]"
                          : "[00000000000012ab] [                12ab] [12ab        |] [0000000000000000]"},
      {Ours("[%f] [%f] [%e] [%g] [%F] [%G]", INFINITY, -NAN, NAN, -INFINITY, INFINITY, NAN),
       "[inf] [nan] [nan] [-inf] [INF] [NAN]"},
      {Ours("[%.2f] [%.0f] [%.0f] [%.0f] [%.1f] [%.3e]", 0.125, 0.5, 1.5, 2.5, 0.25, 1.0005),
       "[0.12] [0] [2] [2] [0.2] [1.000e+00]"},
      {Ours("[%g] [%g] [%g] [%#g] [%g] [%.0e] [%#.0f] [%+08.2f] [% .3g]", 1e6, 1e-5, 123456789.0, 1.0, 0.0001, 5e10,
            3.0, -3.14159, 2.0),
       "[1e+06] [1e-05] [1.23457e+08] [1.00000] [0.0001] [5e+10] [3.] [-0003.14] [ 2]"},
      {Ours("[%.3g] [%.10g] [%g] [%g] [%.20f]", 0.0001234567, 1.0 / 3, 100000.0, 1e-4, 0.1),
       "[0.000123] [0.3333333333] [100000] [0.0001] [0.10000000000000000555]"},
      {Ours("[%e] [%e] [%g] [%.0g] [%Lf] [%Lg]", 0.0, 1e300, -0.0, 0.0, 1.5L, 1e100L),
       "[0.000000e+00] [1.000000e+300] [-0] [0] [1.500000] [1e+100]"},
      {Ours("[%.1f seconds] [%.2f KB] [%.2f MB]", 1250 / 1000.0, 1536 / 1024.0, 1.005),
       "[1.2 seconds] [1.50 KB] [1.00 MB]"},
      {Ours("[%q] [%y] [%5%] [%k"), "[%q] [%y] [%] [%k"},
      {Ours("[%ls] [%lc] [%0*d] [%-*d|] [%.*f]", L"wide", static_cast<wint_t>(L'A'), 5, 42, 4, 7, 2, 2.345),
       "[wide] [A] [00042] [7   |] [2.35]"},
  };
  // Goes on after a mismatch, so one run shows every fixed case that differs.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FormatInto, CutsAtTheSizeAndCountsTheWholeText) {
  char text[8];
  std::memset(text, 'x', sizeof text);
  // The whole text "abcdef-12345" has 12 characters, and that is the result although only seven
  // and the terminator fit into the eight bytes.
  EXPECT_EQ(tv::FormatInto(text, sizeof text, "%s-%d", "abcdef", 12345), 12);
  EXPECT_STREQ(text, "abcdef-");
  // A size of 1 leaves room for the terminator alone.
  EXPECT_EQ(tv::FormatInto(text, 1, "%d", 5), 1);
  EXPECT_STREQ(text, "");
  text[0] = 'x';
  // With size 0 not even a terminator may be written, so the 'x' must survive; the count is still
  // that of "1.000".
  EXPECT_EQ(tv::FormatInto(text, 0, "%.3f", 1.0), 5);
  EXPECT_EQ(text[0], 'x');
  // A null buffer is allowed with size 0, which lets a caller measure a text first: "1e-300" has 6
  // characters.
  EXPECT_EQ(tv::FormatInto(nullptr, 0, "%g", 1e-300), 6);
}

// Every double conversion, with flags, widths and precisions, over numbers
// spread across the whole range (subnormals, halfway cases among them).
TEST(FormatInto, FloatingPointAsTheCLibraryWritesIt) {
  const char* formats[] = {"%f",       "%.0f",    "%.1f",     "%.2f",  "%.3f",  "%.10f", "%.17f",
                           "%e",       "%.0e",    "%.3e",     "%.16e", "%g",    "%.1g",  "%.3g",
                           "%.10g",    "%.17g",   "%#.0f",    "%#.0e", "%+.2f", "% .3e", "%12.4f",
                           "%-12.3g|", "%012.2f", "%+015.4e", "%G",    "%E",    "%.25f", "%.30e"};
  // The fixed seed gives the same numbers on each run, so a failure can be repeated.
  std::mt19937_64 random(14);
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                0.5,
                                1.5,
                                2.5,
                                0.125,
                                0.375,
                                1e-7,
                                9.9999995,
                                0.05,
                                0.15,
                                0.25,
                                0.35,
                                1e15,
                                1e16,
                                1e17,
                                1e22,
                                1e23,
                                123456789.0,
                                5e-324,
                                2.2250738585072014e-308,
                                1.7976931348623157e308,
                                999999.5,
                                0.00001,
                                0.0001,
                                99.995,
                                9.995,
                                1234.5,
                                1234.25,
                                0.99999999,
                                4.35,
                                4.45,
                                1e-300,
                                1e300};
  for (int i = 0; i < 1500; ++i) {
    // Random bits taken as a double spread over all exponents, not just over everyday sizes.
    // Infinities and NaNs are dropped here, as the fixed cases cover them.
    uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v)) values.push_back(v);
    // Numbers of everyday size, with few digits, where halfway cases are.
    values.push_back(double(int64_t(random() % 2000001) - 1000000) / double(1 << (random() % 12)));
    // Thousandths up to 99.999 look like ties at two decimals, but most have no exact binary form
    // and must round by the side on which the stored value lies.
    values.push_back(double(random() % 100000) / 1000.0);
  }
  for (double v : values) {
    for (const char* format : formats) {
      // Stops at the first mismatch, as one fault could otherwise print thousands of lines.
      // Seventeen digits are enough to get the very same double back.
      ASSERT_EQ(Ours(format, v), Theirs(format, v)) << format << " of " << Theirs("%.17g", v);
    }
  }
}

TEST(FormatInto, IntegersAsTheCLibraryWritesThem) {
  const char* formats[] = {"%d", "%5d", "%-5d|", "%05d", "%+d", "% d", "%.3d", "%8.3d", "%-+8.3d|", "%.0d",
                           "%u", "%x",  "%#x",   "%#X",  "%#o", "%o",  "%08x", "%#08x", "%+5u"};
  // INT32_MIN is included because its magnitude does not fit into an int, so a plain negation
  // would overflow. The unsigned formats read the same 32 bits, which makes -1 print as 4294967295
  // under %u.
  const int values[] = {0, 1, -1, 7, -42, 255, 4096, 65535, -65536, INT32_MAX, INT32_MIN, 123456789};
  for (int v : values) {
    for (const char* format : formats) ASSERT_EQ(Ours(format, v), Theirs(format, v)) << format << " of " << v;
  }
  // Zero in octal with # and no digits asked for: "0" as C says and glibc
  // writes; mingw-w64 writes nothing.
  EXPECT_EQ(Ours("%#.0o", 0), "0");
  const long long big[] = {0, -1, INT64_MAX, INT64_MIN, 1234567890123LL};
  for (long long v : big) {
    // The precision of 25 is more than the 19 digits a 64-bit number can have, so zeros must fill
    // the rest.
    for (const char* format : {"%lld", "%20lld", "%-+22lld|", "%llx", "%#llX", "%llo", "%.25lld"})
      ASSERT_EQ(Ours(format, v), Theirs(format, v)) << format << " of " << v;
  }
}

}  // namespace
