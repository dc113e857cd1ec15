/*
 * Builds a new text with the placeholders replaced, scanning once and copying the stretches
 * between matches whole.
 */
#include "engine/TextPlaceholders.h"

#include "lib/text/Chars.h"

namespace tv {

namespace {

struct Placeholder {
  const WChar* name;
  // Must equal the length of the name without its terminator, as StartsAt compares exactly this
  // many characters.
  int32_t chars;
  const String* value;
};

bool StartsAt(const WChar* text, int32_t chars, const Placeholder& p) {
  // A placeholder cut off by the end of the text is no match, and nothing past the end is read.
  if (chars < p.chars) return false;
  for (int32_t i = 0; i < p.chars; ++i)
    if (text[i] != p.name[i]) return false;
  return true;
}

}  // namespace

String ReplaceTextPlaceholders(const String& textW, const TextPlaceholders& values) {
  const String& description = values.description.IsEmpty() ? values.product : values.description;
  const Placeholder placeholders[] = {{TV_W("<product>"), 9, &values.product},
                                      {TV_W("<description>"), 13, &description},
                                      {TV_W("<os>"), 4, &values.os}};
  const WChar* text = textW.w_str();
  const int32_t chars = textW.Chars();
  String out;
  int32_t copied = 0;
  int32_t pos = 0;
  while (pos < chars) {
    const Placeholder* found = nullptr;
    if (text[pos] == '<') {
      for (const Placeholder& p : placeholders) {
        if (StartsAt(text + pos, chars - pos, p)) {
          found = &p;
          break;
        }
      }
    }
    if (!found) {
      // A "<" that starts no placeholder stays as text; so does "<OS>", since the comparison is
      // case-sensitive.
      ++pos;
      continue;
    }
    out.AppendW(text + copied, pos - copied);
    out.Append(*found->value);
    pos += found->chars;
    // In "a<os>b" the match at 1 moves both positions to 5, and the "b" is appended after the
    // loop.
    copied = pos;
  }
  out.AppendW(text + copied, chars - copied);
  return out;
}

}  // namespace tv
