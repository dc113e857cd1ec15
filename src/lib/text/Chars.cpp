// Case mapping of characters with the replaceable hooks.
#include "lib/text/Chars.h"

#include <cstring>

namespace tv {
namespace {

// Null selects the built-in rule. Each hook replaces one function only, so mapping and tests agree
// only if the hooks installed do.
CharMapHook g_toLower = nullptr;
CharMapHook g_toUpper = nullptr;
CharTestHook g_isLetter = nullptr;
CharTestHook g_isLower = nullptr;

uint32_t DefaultToLower(uint32_t c) {
  // The gap at 0xD7 is the multiplication sign, which has no case; 0xC9 + 32 gives 0xE9.
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDE)) return c + 32;
  if (c == 0x178) return 0xFF;
  return c;
}

uint32_t DefaultToUpper(uint32_t c) {
  if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFE)) return c - 32;
  // The upper case of 0xFF lies outside Latin-1, so the offset of 32 cannot reach it.
  if (c == 0xFF) return 0x178;
  return c;
}

bool DefaultIsLower(uint32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xF6) || (c >= 0xF8 && c <= 0xFF);
}

bool DefaultIsLetter(uint32_t c) {
  // 0xD7 and 0xF7 are the multiplication and division signs amid the letters; 0x178 counts as the
  // upper case of 0xFF.
  return IsAsciiLetter(c) || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7) || c == 0x178;
}

}  // namespace

uint32_t CharToLower(uint32_t c) {
  // An installed hook decides alone: the default is not consulted, even for ASCII.
  if (g_toLower) return c < 0x10000 ? g_toLower(c) : c;
  return DefaultToLower(c);
}

uint32_t CharToUpper(uint32_t c) {
  if (g_toUpper) return c < 0x10000 ? g_toUpper(c) : c;
  return DefaultToUpper(c);
}

bool CharIsLetter(uint32_t c) {
  if (g_isLetter) return c < 0x10000 && g_isLetter(c);
  return DefaultIsLetter(c);
}

bool CharIsLower(uint32_t c) {
  if (g_isLower) return c < 0x10000 && g_isLower(c);
  return DefaultIsLower(c);
}

void SetCharToLowerHook(CharMapHook hook) { g_toLower = hook; }
void SetCharToUpperHook(CharMapHook hook) { g_toUpper = hook; }
void SetCharIsLetterHook(CharTestHook hook) { g_isLetter = hook; }
void SetCharIsLowerHook(CharTestHook hook) { g_isLower = hook; }

int32_t WLength(const WChar* text) {
  if (!text) return 0;
  const WChar* p = text;
  while (*p) ++p;
  // Counts 16-bit units, so a surrogate pair adds two.
  return static_cast<int32_t>(p - text);
}

int32_t TextLength(const char* text) { return text ? static_cast<int32_t>(std::strlen(text)) : 0; }

}  // namespace tv
