// Version texts of files ("1.4.2b"): read into numbers and one suffix letter,
// and compared number by number. Portable.
#pragma once

#include <cstdint>
#include <vector>

#include "lib/text/String.h"

namespace tv {

struct ParsedVersion {
  std::vector<uint64_t> numbers;
  char suffix = 0;  // the last letter of the text; 0 when it has none
};

// Each run of decimal digits is one number (a run too long for 64 bits stays
// at the largest value); any letter becomes the suffix, a later one replacing
// an earlier one; a dot before the first number reads as 0 (".5" is 0.5);
// every other character is skipped.
ParsedVersion ParseVersionText(const char* text);

// Positive when a is newer than b, 0 when they are the same version, negative
// when b is newer. The first differing number decides; when one runs out of
// numbers first, the longer one is newer (2.0 is newer than 2); with equal
// numbers the suffix letters decide by character code (none counts as 0).
int CompareVersions(const ParsedVersion& a, const ParsedVersion& b);
int CompareVersionTexts(const String& a, const String& b);
inline bool IsVersionNewer(const String& a, const String& b) { return CompareVersionTexts(a, b) > 0; }

// The text of a version resource's "FileVersion" value as the file rules
// compare it: commas become dots, blanks, tabs and line ends are removed
// ("1, 2, 3, 4" reads as "1.2.3.4").
String NormalizeResourceVersion(const String& value);

}  // namespace tv
