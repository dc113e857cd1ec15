/*
 * Builds English texts from numbers. Whole numbers in words come from AppendWords, which splits
 * off the largest scale and calls itself on both parts; it takes no sign, so callers write
 * "Negative " first and pass the magnitude. Years, fractions and ordinals cut the number into
 * pieces and word those, with separate tables for ordinals and eighths. Byte sizes and time spans
 * stay in digits and pick their unit by thresholds.
 */
#include "lib/date/NumberText.h"

#include <cmath>

namespace tv {

namespace {

constexpr const char* kUnits[20] = {"Zero",     "One",     "Two",     "Three",     "Four",     "Five",    "Six",
                                    "Seven",    "Eight",   "Nine",    "Ten",       "Eleven",   "Twelve",  "Thirteen",
                                    "Fourteen", "Fifteen", "Sixteen", "Seventeen", "Eighteen", "Nineteen"};
constexpr const char* kTens[10] = {"",      "",      "Twenty",  "Thirty", "Forty",
                                   "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};
constexpr const char* kUnitOrdinals[10] = {"",      "First", "Second",  "Third",  "Fourth",
                                           "Fifth", "Sixth", "Seventh", "Eighth", "Ninth"};
constexpr const char* kTenOrdinals[10] = {"",         "",         "Twentieth",  "Thirtieth", "Fortieth",
                                          "Fiftieth", "Sixtieth", "Seventieth", "Eightieth", "Ninetieth"};
constexpr const char* kEighths[8] = {"",         "One Eighth",   "One Fourth",    "Three Eighths",
                                     "One Half", "Five Eighths", "Three Fourths", "Seven Eighths"};

// Adds no space at either end, so callers supply the separators. Million is the largest scale and
// its count is worded by recursion: 2000000000 reads "Two Thousand Million". Zero remainders are
// skipped, so "Zero" appears only when the whole argument is 0.
void AppendWords(String& out, uint64_t n) {
  struct Scale {
    uint64_t size;
    const char* name;
  };
  static constexpr Scale kScales[3] = {{1000000, " Million"}, {1000, " Thousand"}, {100, " Hundred"}};
  for (const Scale& scale : kScales) {
    if (n >= scale.size) {
      AppendWords(out, n / scale.size);
      out.Append(scale.name);
      if (n % scale.size != 0) {
        out.Append(' ');
        AppendWords(out, n % scale.size);
      }
      return;
    }
  }
  if (n >= 20) {
    out.Append(kTens[n / 10]);
    if (n % 10 != 0) {
      out.Append(' ');
      out.Append(kUnits[n % 10]);
    }
    return;
  }
  out.Append(kUnits[n]);
}

// Negating in unsigned arithmetic also covers the lowest int64_t, for which -n would overflow.
uint64_t Magnitude(int64_t n) { return n < 0 ? uint64_t{0} - static_cast<uint64_t>(n) : static_cast<uint64_t>(n); }

// The words of `rest` and a space, when there is a rest.
void AppendRest(String& out, uint64_t rest) {
  if (rest == 0) return;
  AppendWords(out, rest);
  out.Append(' ');
}

// Only the last word of an ordinal changes, so the number is split before it: 121 writes "One
// Hundred Twenty " through AppendRest, then "First". Numbers ending in 00 or in 10 to 19 need no
// split and just take "th", except those ending in 12.
void AppendOrdinal(String& out, uint64_t n) {
  const uint64_t lastTwo = n % 100;
  if (lastTwo == 0 || (lastTwo >= 10 && lastTwo <= 19)) {
    if (lastTwo == 12) {
      // "Twelveth" is not a word: the rest of the number, then "Twelfth".
      AppendRest(out, n - 12);
      out.Append("Twelfth");
    } else {
      AppendWords(out, n);
      out.Append("th");
    }
  } else if (n % 10 != 0) {
    AppendRest(out, n - n % 10);
    out.Append(kUnitOrdinals[n % 10]);
  } else {
    // Here lastTwo is a round ten from 20 to 90, so the index stays within 2-9: 120 gives "One
    // Hundred " and "Twentieth".
    AppendRest(out, n - lastTwo);
    out.Append(kTenOrdinals[lastTwo / 10]);
  }
}

}  // namespace

String ByteSizeText(uint64_t bytes) {
  constexpr uint64_t kKilo = 1024;
  constexpr uint64_t kMega = kKilo * 1024;
  constexpr uint64_t kGiga = kMega * 1024;
  constexpr uint64_t kTera = kGiga * 1024;
  const double size = static_cast<double>(bytes);
  if (bytes < kKilo) return StringPrintf("%d bytes", static_cast<int>(bytes));
  if (bytes < kMega) return StringPrintf("%.2f KB", size / kKilo);
  if (bytes < kGiga) return StringPrintf("%.2f MB", size / kMega);
  if (bytes < kTera) return StringPrintf("%.2f GB", size / kGiga);
  return StringPrintf("%.2f TB", size / kTera);
}

String TimeSpanText(int64_t seconds) {
  auto plural = [](int64_t n) { return n == 1 ? "" : "s"; };
  const long long s = seconds;
  // Minutes start at 100 seconds, not 60. Negative spans also end here and are written as plain
  // seconds.
  if (s <= 99) return StringPrintf("%lld seconds", s);
  if (s < 3600) return StringPrintf("%lld minute%s, %lld seconds", s / 60, plural(s / 60), s % 60);
  const long long minutes = s / 60;
  // Compares whole minutes, so 86459 seconds (1440 minutes) is still "24 hours, 0 minutes", while
  // 86460 gives "1 day, 0 hours".
  if (minutes <= 1440) {
    return StringPrintf("%lld hour%s, %lld minutes", minutes / 60, plural(minutes / 60), minutes % 60);
  }
  const long long hours = s / 3600;
  return StringPrintf("%lld day%s, %lld hours", hours / 24, plural(hours / 24), hours % 24);
}

String NumberToWords(int64_t number) {
  String out;
  if (number < 0) out.Append("Negative ");
  AppendWords(out, Magnitude(number));
  return out;
}

String NumberToWords(double value, FractionStyle style) {
  // Beyond 2^63 neither the whole part nor its rounding is representable.
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return String();
  const double magnitude = std::fabs(value);
  // The fraction is rounded together with the whole part, so 1.999 in cents
  // reads as Two and No/100, never as One and 100/100.
  uint64_t whole = 0;
  uint64_t fraction = 0;  // hundredths for cents, thousandths otherwise
  if (style == FractionStyle::kCents) {
    const uint64_t cents = static_cast<uint64_t>(std::llround(magnitude * 100.0));
    whole = cents / 100;
    fraction = cents % 100;
  } else if (style == FractionStyle::kNone) {
    // Cut off rather than rounded: 2.9 reads "Two".
    whole = static_cast<uint64_t>(magnitude);
  } else {
    const uint64_t thousandths = static_cast<uint64_t>(std::llround(magnitude * 1000.0));
    whole = thousandths / 1000;
    fraction = thousandths % 1000;
  }
  String out;
  // Tested after rounding, so a value that rounds to nothing loses its sign: -0.001 in cents reads
  // "Zero and No/100".
  if (value < 0 && (whole != 0 || fraction != 0)) out.Append("Negative ");
  AppendWords(out, whole);
  switch (style) {
    case FractionStyle::kNone:
      break;
    case FractionStyle::kCents:
      if (fraction == 0) {
        out.Append(" and No/100");
      } else {
        out.AppendFormat(" and %llu/100", static_cast<unsigned long long>(fraction));
      }
      break;
    case FractionStyle::kEighths:
      if (fraction == 0) break;
      out.Append(" and ");
      // Every eighth is a whole number of thousandths: 0.375 gives 375, and 375 / 125 = 3 selects
      // "Three Eighths".
      if (fraction % 125 == 0) {
        out.Append(kEighths[fraction / 125]);
      } else {
        out.AppendFormat("%llu/1000", static_cast<unsigned long long>(fraction));
      }
      break;
    case FractionStyle::kDecimals: {
      if (fraction == 0) break;
      int digits[3] = {static_cast<int>(fraction / 100), static_cast<int>(fraction / 10 % 10),
                       static_cast<int>(fraction % 10)};
      // Trailing zeros are dropped but leading ones are spoken: 0.05 gives the digits 0, 5, 0 and
      // reads "Zero Point Zero Five". The fraction is not 0 here, so at least one digit remains.
      int count = 3;
      while (count > 0 && digits[count - 1] == 0) --count;
      out.Append(" Point");
      for (int i = 0; i < count; ++i) {
        out.Append(' ');
        out.Append(kUnits[digits[i]]);
      }
      break;
    }
  }
  return out;
}

String YearToWords(int32_t year) {
  // The remainder by 1000 keeps the first ten years of a millennium in plain words: 2005 leaves 5,
  // while 1905 leaves 905 and is read in pairs. The range check also ensures that the casts below
  // get no negative value.
  if (year < 101 || year > 9999 || year % 1000 < 10) return NumberToWords(int64_t{year});
  String out;
  AppendWords(out, static_cast<uint64_t>(year / 100));
  const int32_t lastTwo = year % 100;
  if (lastTwo == 0) {
    // "Nineteen Oh Zero" is not how 1900 is said.
    out.Append(" Hundred");
    return out;
  }
  out.Append(lastTwo < 10 ? " Oh " : " ");
  AppendWords(out, static_cast<uint64_t>(lastTwo));
  return out;
}

String OrdinalToWords(int64_t number) {
  String out;
  if (number < 0) out.Append("Negative ");
  AppendOrdinal(out, Magnitude(number));
  return out;
}

const char* OrdinalSuffix(int64_t number) {
  const uint64_t n = Magnitude(number);
  // Tested before the last digit, which would give 11, 12 and 13 the wrong ending: 111 takes "th",
  // 121 takes "st".
  if (n % 100 >= 11 && n % 100 <= 13) return "th";
  switch (n % 10) {
    case 1:
      return "st";
    case 2:
      return "nd";
    case 3:
      return "rd";
    default:
      return "th";
  }
}

}  // namespace tv
