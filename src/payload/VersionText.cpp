/*
 * Reads version texts into a list of numbers and a suffix letter, and orders them. Numbers are
 * compared from the left, then their count, then the suffix.
 */
#include "payload/VersionText.h"

#include <limits>

namespace tv {

ParsedVersion ParseVersionText(const char* text) {
  ParsedVersion version;
  if (!text) return version;
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  for (const char* p = text; *p;) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      uint64_t number = 0;
      for (; *p >= '0' && *p <= '9'; ++p) {
        const uint64_t digit = static_cast<uint64_t>(*p - '0');
        // Stops at the largest uint64_t instead of wrapping, so an overlong number still ranks
        // high.
        number = number > (kMax - digit) / 10 ? kMax : number * 10 + digit;
      }
      version.numbers.push_back(number);
      continue;
    }
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      // A later letter replaces an earlier one: "1.0beta" keeps only "a".
      version.suffix = c;
    } else if (c == '.' && version.numbers.empty()) {
      // A leading dot counts as a zero, so ".5" gives 0 and 5.
      version.numbers.push_back(0);
    }
    ++p;
  }
  return version;
}

int CompareVersions(const ParsedVersion& a, const ParsedVersion& b) {
  const size_t common = a.numbers.size() < b.numbers.size() ? a.numbers.size() : b.numbers.size();
  for (size_t i = 0; i < common; ++i) {
    if (a.numbers[i] != b.numbers[i]) return a.numbers[i] > b.numbers[i] ? 1 : -1;
  }
  // With equal leading numbers the longer list wins, so "1.0" ranks above "1".
  if (a.numbers.size() != b.numbers.size()) return a.numbers.size() > b.numbers.size() ? 1 : -1;
  const int sa = static_cast<unsigned char>(a.suffix);
  const int sb = static_cast<unsigned char>(b.suffix);
  return sa == sb ? 0 : (sa > sb ? 1 : -1);
}

int CompareVersionTexts(const String& a, const String& b) {
  return CompareVersions(ParseVersionText(a.c_str()), ParseVersionText(b.c_str()));
}

String NormalizeResourceVersion(const String& value) {
  String out;
  for (int32_t i = 0; i < value.Length(); ++i) {
    const char c = value.At(i);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    out.Append(c == ',' ? '.' : c);
  }
  return out;
}

}  // namespace tv
