// Character classes and the 16-bit character case mapping.
#pragma once

#include <cstdint>

namespace tv {

// The 16-bit code unit of UTF-16 text. On Windows it is the system's wchar_t,
// so a String's UTF-16 content goes to the W functions without casts; on the
// host build wchar_t is 32 bits wide, so char16_t takes its place.
#ifdef _WIN32
using WChar = wchar_t;
#define TV_W(text) L##text
#else
using WChar = char16_t;
#define TV_W(text) u##text
#endif
static_assert(sizeof(WChar) == 2, "UTF-16 code units are 16 bits");

constexpr bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }
constexpr bool IsHexDigit(uint32_t c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Tab, LF, CR and space.
constexpr bool IsWhiteSpace(uint32_t c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }
constexpr bool IsLineBreak(uint32_t c) { return c == '\r' || c == '\n'; }
constexpr bool IsAsciiLetter(uint32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// What Windows refuses in a file or folder name: control characters, the path
// separators, the drive and stream colon, the wildcards, the quote and the
// redirection characters.
constexpr bool IsReservedInFileName(uint32_t c) {
  return c < 0x20 || c == '\\' || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
         c == '|';
}
constexpr bool IsIdentifierChar(uint32_t c) { return c == '_' || IsDigit(c) || IsAsciiLetter(c); }
constexpr uint32_t AsciiLower(uint32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
constexpr uint32_t AsciiUpper(uint32_t c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
// Value of a hexadecimal digit, -1 for any other character.
constexpr int HexValue(uint32_t c) {
  return IsDigit(c)               ? int(c - '0')
         : (c >= 'A' && c <= 'F') ? int(c - 'A' + 10)
         : (c >= 'a' && c <= 'f') ? int(c - 'a' + 10)
                                  : -1;
}

// Case mapping and letter tests of characters (code points). Without hooks the
// mapping covers ASCII and Latin-1 (plus U+0178 <-> U+00FF). An installed hook
// decides for every character below U+10000; characters from U+10000 up are
// then neither letters nor mapped.
uint32_t CharToLower(uint32_t c);
uint32_t CharToUpper(uint32_t c);
bool CharIsLetter(uint32_t c);
bool CharIsLower(uint32_t c);

using CharMapHook = uint32_t (*)(uint32_t c);
using CharTestHook = bool (*)(uint32_t c);
// Null removes a hook again.
void SetCharToLowerHook(CharMapHook hook);
void SetCharToUpperHook(CharMapHook hook);
void SetCharIsLetterHook(CharTestHook hook);
void SetCharIsLowerHook(CharTestHook hook);

// Length of a zero-terminated UTF-16 text in characters (0 for null).
int32_t WLength(const WChar* text);
// Length of a zero-terminated 8-bit text (0 for null).
int32_t TextLength(const char* text);

}  // namespace tv
