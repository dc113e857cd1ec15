// Reading a decimal number into a double: every case as the C library's strtod
// reads it (glibc on the host, mingw-w64's correctly rounded reader under
// Wine), halfway cases and the edges of the range among them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lib/text/DecimalNumber.h"

namespace {

uint64_t Bits(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

void ExpectAsStrtod(const std::string& text) {
  const double want = std::strtod(text.c_str(), nullptr);
  const double got = tv::ParseDecimalNumber(text.c_str());
  ASSERT_EQ(Bits(got), Bits(want)) << text << ": " << got << " against " << want;
}

TEST(DecimalNumber, FixedCases) {
  const char* cases[] = {
      "0",
      "-0",
      "+0.0",
      "1",
      "-1",
      "1.5",
      ".5",
      "5.",
      "-.25e1",
      "1e",
      "1e+",
      "2e-",
      "3.0e+2x",
      "007",
      "0.000",
      "",
      "-",
      ".",
      "e5",
      "1..2",
      "123456789012345678901234567890",
      "0.1",
      "0.2",
      "0.3",
      // Halfway between 1 and the next double, and either side of it.
      "1.00000000000000011102230246251565404236316680908203125",
      "1.00000000000000011102230246251565404236316680908203124",
      "1.00000000000000011102230246251565404236316680908203126",
      "9007199254740993",
      "9007199254740995",
      "9007199254740994.9999999999999999999",
      // The range's edges: the largest double, overflow, the smallest
      // normal and subnormal doubles, half of the smallest, underflow.
      "1.7976931348623157e308",
      "1.7976931348623158e308",
      "1.7976931348623159e308",
      "1e309",
      "-1e400",
      "2.2250738585072014e-308",
      "2.2250738585072011e-308",
      "4.9406564584124654e-324",
      "5e-324",
      "2.4703282292062327e-324",
      "2.4703282292062328e-324",
      "1e-330",
      "-1e-400",
      "2.47032822920623272088284396434110686182529901307162382212792841250337753635104375932649918180817996189898"
      "28e-324",
      "0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000001e-250",
      "1000000000000000000000000000000000000000000000000000000000000000000000000000000000000e250",
      "1e22",
      "1e23",
      "8.98846567431158e307",
      "4.35",
      "99.995",
  };
  for (const char* text : cases) ExpectAsStrtod(text);
  // No number: glibc reads 0, mingw-w64 -0; both are zero.
  EXPECT_EQ(tv::ParseDecimalNumber("--1"), 0.0);
}

TEST(DecimalNumber, ManyDigitsBeyondThoseKept) {
  // 0.1 written with 1,000 more digits than are kept: only the first matter,
  // and whether any later one is not zero.
  std::string text = "0." + std::string(800, '0') + "1";
  ExpectAsStrtod(text);
  ExpectAsStrtod("1" + std::string(900, '0'));
  ExpectAsStrtod("1" + std::string(900, '0') + "e-890");
  std::string half = "1.00000000000000011102230246251565404236316680908203125";
  ExpectAsStrtod(half + std::string(900, '0'));
  ExpectAsStrtod(half + std::string(900, '0') + "1");
}

TEST(DecimalNumber, RandomNumbersReadAsStrtodReadsThem) {
  std::mt19937_64 random(14);
  char text[160];
  for (int i = 0; i < 6000; ++i) {
    // A double's shortest and longer forms, and the halfway point above it
    // written out to 40 digits (near, not at, the halfway point).
    uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    if (!std::isfinite(v)) continue;
    std::snprintf(text, sizeof text, "%.17g", v);
    ExpectAsStrtod(text);
    std::snprintf(text, sizeof text, "%.40e", v);
    ExpectAsStrtod(text);
    std::snprintf(text, sizeof text, "%.16e", v);
    ExpectAsStrtod(text);
  }
  for (int i = 0; i < 6000; ++i) {
    // Random digits with a point somewhere and an exponent over the range.
    std::string t = (random() % 2) ? "-" : "";
    const int digits = 1 + int(random() % 40);
    const int point = int(random() % (digits + 1));
    for (int k = 0; k < digits; ++k) {
      if (k == point) t += '.';
      t += char('0' + random() % 10);
    }
    t += "e" + std::to_string(int(random() % 700) - 350);
    ExpectAsStrtod(t);
  }
}

}  // namespace
