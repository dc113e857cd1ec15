// Small English texts built from numbers: byte sizes, time spans, numbers and
// ordinals in words.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

// "1023 bytes", "1.50 KB", "1.00 GB", ... (two decimals from KB up).
String ByteSizeText(uint64_t bytes);

// "40 seconds", "1 minute, 40 seconds", "1 hour, 0 minutes", "2 days, 3 hours".
String TimeSpanText(int64_t seconds);

// How the fractional part of a number is spelled.
enum class FractionStyle {
  kNone,      // left out
  kCents,     // " and 25/100", " and No/100"
  kEighths,   // " and Three Eighths", " and 333/1000"
  kDecimals,  // " Point One Two Five"
};

// "Twenty One", "One Thousand Two Hundred", "Negative Five", "Zero".
String NumberToWords(int64_t number);
// Non-finite values and values beyond the 64-bit range give the empty text.
String NumberToWords(double value, FractionStyle style);
// Years spoken in pairs where that is how they are said: "Nineteen Ninety
// Nine", "Nineteen Oh Five", "Twenty Ten", "Nineteen Hundred"; other years in
// plain words ("Two Thousand Five").
String YearToWords(int32_t year);
// "First", "Twelfth", "Twenty First", "One Hundredth", "Negative Third".
String OrdinalToWords(int64_t number);
// English suffix of a day number: "st", "nd", "rd" or "th".
const char* OrdinalSuffix(int64_t number);

}  // namespace tv
