// Code-page conversion of the host build: code page 1252 (also the ANSI code
// page here), UTF-8 and UTF-16, with the results the system gives on Windows
// for them. Other code pages fail.
#include <cstring>

#include "lib/text/CodePage.h"
#include "lib/text/String.h"

namespace tv {
namespace {

// Code page 1252 at 0x80..0x9F. The five unassigned bytes map to the C1
// control of the same value, as the system's table does.
constexpr uint16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Best fit for Latin Extended-A (U+0100..U+017F): the letter without its
// mark; '?' where there is none. Letters that code page 1252 holds itself
// are found through k1252High first.
constexpr char kLatinExtendedA[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKk?LlLlLlLlLlNnNnNn???OoOoOo??RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZz?";
static_assert(sizeof(kLatinExtendedA) == 129, "one entry per character of the block");

int Encode1252(uint32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return int(c);
  for (int i = 0; i < 32; ++i) {
    if (k1252High[i] == c) return 0x80 + i;
  }
  if (c >= 0x100 && c <= 0x17F && kLatinExtendedA[c - 0x100] != '?') return uint8_t(kLatinExtendedA[c - 0x100]);
  return -1;
}

bool IsNonSpacingMark(uint32_t c) { return c >= 0x300 && c <= 0x36F; }

// Precomposed forms in code page 1252 of a letter and a combining mark.
int Compose1252(uint32_t base, uint32_t mark) {
  struct Rule {
    uint16_t mark;
    const char* bases;
    const uint8_t* results;
  };
  static const uint8_t grave[] = {0xC0, 0xC8, 0xCC, 0xD2, 0xD9, 0xE0, 0xE8, 0xEC, 0xF2, 0xF9};
  static const uint8_t acute[] = {0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xDD, 0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xFD};
  static const uint8_t circumflex[] = {0xC2, 0xCA, 0xCE, 0xD4, 0xDB, 0xE2, 0xEA, 0xEE, 0xF4, 0xFB};
  static const uint8_t tilde[] = {0xC3, 0xD1, 0xD5, 0xE3, 0xF1, 0xF5};
  static const uint8_t diaeresis[] = {0xC4, 0xCB, 0xCF, 0xD6, 0xDC, 0x9F, 0xE4, 0xEB, 0xEF, 0xF6, 0xFC, 0xFF};
  static const uint8_t ring[] = {0xC5, 0xE5};
  static const uint8_t cedilla[] = {0xC7, 0xE7};
  static const uint8_t caron[] = {0x8A, 0x8E, 0x9A, 0x9E};
  static const Rule rules[] = {
      {0x300, "AEIOUaeiou", grave},
      {0x301, "AEIOUYaeiouy", acute},
      {0x302, "AEIOUaeiou", circumflex},
      {0x303, "ANOano", tilde},
      {0x308, "AEIOUYaeiouy", diaeresis},
      {0x30A, "Aa", ring},
      {0x327, "Cc", cedilla},
      {0x30C, "SZsz", caron},
  };
  if (base >= 0x80) return -1;
  for (const Rule& r : rules) {
    if (r.mark != mark) continue;
    const char* at = std::strchr(r.bases, int(base));
    if (at && base) return r.results[at - r.bases];
  }
  return -1;
}

// Best fit of a combining mark that did not compose: its spacing form.
int SpacingFormOfMark(uint32_t mark) {
  switch (mark) {
    case 0x300:
      return 0x60;
    case 0x301:
      return 0xB4;
    case 0x302:
      return 0x5E;
    case 0x303:
      return 0x7E;
    case 0x308:
      return 0xA8;
    case 0x30A:
      return 0xB0;
    case 0x327:
      return 0xB8;
    default:
      return -1;
  }
}

// Both directions write into a block sized for the longest result and cut
// it to what was written: a unit at a time through the String's edits made
// converting the most of reading a text.

// Bytes for `count` units of `size` bytes; a size beyond 32 bits is clipped
// so that the String's own limit reports it as out of memory.
int32_t BlockFor(int32_t count, int32_t size) {
  const int64_t bytes = int64_t(count) * size;
  return bytes > kWholeText ? kWholeText : int32_t(bytes);
}

// Every byte gives at most one UTF-16 unit (four bytes give two).
void DecodeUtf8(String& out, const uint8_t* s, int32_t len) {
  out.SetLength(BlockFor(len, 2));
  WChar* units = out.BufferW();
  int32_t count = 0;
  int32_t i = 0;
  while (i < len) {
    uint8_t b = s[i];
    if (b < 0x80) {
      units[count++] = WChar(b);
      ++i;
      continue;
    }
    int n = 0;
    uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      n = 3;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;  // no encoded surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
      n = 4;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    }
    if (n == 0) {
      units[count++] = WChar(0xFFFD);
      ++i;
      continue;
    }
    // An ill-formed sequence yields one U+FFFD for its longest valid start.
    int k = 1;
    uint32_t c = b & (0xFF >> (n + 1));
    for (; k < n && i + k < len; ++k) {
      uint8_t t = s[i + k];
      uint8_t low = (k == 1) ? lo : 0x80, high = (k == 1) ? hi : 0xBF;
      if (t < low || t > high) break;
      c = (c << 6) | (t & 0x3F);
    }
    if (k < n) {
      units[count++] = WChar(0xFFFD);
      i += k;
      continue;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      units[count++] = WChar(0xD800 + (c >> 10));
      units[count++] = WChar(0xDC00 + (c & 0x3FF));
    } else {
      units[count++] = WChar(c);
    }
    i += n;
  }
  out.SetChars(count);
}

// Every UTF-16 unit gives at most three bytes (a pair of two gives four).
void EncodeUtf8(String& out, const WChar* s, int32_t chars) {
  out.SetLength(BlockFor(chars, 3));
  char* b = out.Buffer();
  int32_t n = 0;
  for (int32_t i = 0; i < chars; ++i) {
    uint32_t c = uint16_t(s[i]);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < chars && uint16_t(s[i + 1]) >= 0xDC00 && uint16_t(s[i + 1]) <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (uint16_t(s[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;  // a lone surrogate has no UTF-8 form
    }
    if (c < 0x80) {
      b[n++] = char(c);
    } else if (c < 0x800) {
      b[n++] = char(0xC0 | (c >> 6));
      b[n++] = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      b[n++] = char(0xE0 | (c >> 12));
      b[n++] = char(0x80 | ((c >> 6) & 0x3F));
      b[n++] = char(0x80 | (c & 0x3F));
    } else {
      b[n++] = char(0xF0 | (c >> 18));
      b[n++] = char(0x80 | ((c >> 12) & 0x3F));
      b[n++] = char(0x80 | ((c >> 6) & 0x3F));
      b[n++] = char(0x80 | (c & 0x3F));
    }
  }
  out.SetLength(n);
}

void Encode1252Text(String& out, const WChar* s, int32_t chars, char replacement, bool dropMarks) {
  for (int32_t i = 0; i < chars; ++i) {
    uint32_t c = uint16_t(s[i]);
    if (i + 1 < chars && IsNonSpacingMark(uint16_t(s[i + 1]))) {
      int composed = Compose1252(c, uint16_t(s[i + 1]));
      if (composed >= 0) {
        out.Append(char(composed));
        ++i;
        continue;
      }
    }
    if (IsNonSpacingMark(c)) {
      if (dropMarks) continue;
      int spacing = SpacingFormOfMark(c);
      if (spacing >= 0) {
        out.Append(char(spacing));
        continue;
      }
    }
    // Each UTF-16 unit converts on its own, as the system does: a character
    // beyond U+FFFF gives two replacements.
    int b = Encode1252(c);
    out.Append(b >= 0 ? char(b) : replacement);
  }
}

}  // namespace

int AnsiCodePage() { return kCodePageWindows1252; }

bool ToUtf16(String& out, const char* text, int32_t length, int codePage) {
  if (length == kWholeText) length = TextLength(text);
  if (length < 0 || (length > 0 && !text)) {
    out.Clear();
    return false;
  }
  String result;
  if (length == 0) {
    out.Swap(result);
    return true;
  }
  if (codePage == kCodePageAnsi) codePage = AnsiCodePage();
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  switch (codePage) {
    case kCodePageUtf16LE:
    case kCodePageUtf16BE:
      result.Assign(text, length);
      if (codePage == kCodePageUtf16BE) result.SwapBytePairs();
      break;
    case kCodePageWindows1252:
      result.SetChars(length);
      for (int32_t i = 0; i < length; ++i) {
        uint8_t b = bytes[i];
        result.SetAtW(i, WChar(b >= 0x80 && b < 0xA0 ? k1252High[b - 0x80] : b));
      }
      break;
    case kCodePageUtf8:
      DecodeUtf8(result, bytes, length);
      break;
    default:
      out.Clear();
      return false;
  }
  out.Swap(result);
  return true;
}

bool FromUtf16(String& out, const WChar* text, int32_t chars, int codePage, const char* replacement,
               bool dropNonSpacingMarks) {
  if (chars == kWholeText) chars = WLength(text);
  if (chars < 0 || (chars > 0 && !text)) {
    out.Clear();
    return false;
  }
  String result;
  if (chars == 0) {
    out.Swap(result);
    return true;
  }
  if (codePage == kCodePageAnsi) codePage = AnsiCodePage();
  switch (codePage) {
    case kCodePageUtf16LE:
    case kCodePageUtf16BE:
      result.AssignW(text, chars);
      if (codePage == kCodePageUtf16BE) result.SwapBytePairs();
      break;
    case kCodePageWindows1252:
      Encode1252Text(result, text, chars, (replacement && *replacement) ? *replacement : '?', dropNonSpacingMarks);
      break;
    case kCodePageUtf8:
      EncodeUtf8(result, text, chars);
      break;
    default:
      out.Clear();
      return false;
  }
  out.Swap(result);
  return true;
}

}  // namespace tv
