// Equality, ordering and case conversion of String.
#include <cstring>

#include "lib/text/String.h"
#include "lib/text/TextOps.h"

namespace tv {
namespace {

// Equality, ordering and case conversion all work on stored lengths, so a zero inside the text is
// an ordinary unit. The equality tests reject a different length first and then compare bytes or
// folded units; the ordering methods look for the first differing unit and let length decide only
// when there is none. The narrow orderings share one helper, while CompareW walks 16-bit units
// itself. Case conversion rewrites the text in place, keeps its length and returns how many units
// changed.
template <class U>
bool SameFolded(const U* a, const U* b, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (ops::Fold(a[i]) != ops::Fold(b[i])) return false;
  }
  return true;
}

// The first difference decides, whatever the lengths. "ab" against "abc" agrees over n = 2 units,
// so the shorter text sorts first and the result is -1.
int CompareBytes(const char* a, int32_t la, const char* b, int32_t lb, bool ignoreCase) {
  int32_t n = la < lb ? la : lb;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t x = ignoreCase ? ops::Fold(a[i]) : ops::Code(a[i]);
    uint32_t y = ignoreCase ? ops::Fold(b[i]) : ops::Code(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return la == lb ? 0 : (la < lb ? -1 : 1);
}

}  // namespace

bool String::Equal(const String& other) const { return Equal(other.data_, other.length_); }
bool String::Equal(const char* text) const { return Equal(text, TextLength(text)); }
bool String::Equal(const void* data, int32_t length) const {
  if (length != length_) return false;
  // With length 0 memcmp is skipped, so neither pointer is read.
  return length == 0 || std::memcmp(data_, data, size_t(length)) == 0;
}
bool String::EqualNoCase(const String& other) const {
  return other.length_ == length_ && SameFolded(c_str(), other.c_str(), length_);
}
bool String::EqualNoCase(const char* text) const {
  return TextLength(text) == length_ && SameFolded(c_str(), text, length_);
}
bool String::EqualW(const WChar* text, int32_t chars) const {
  if (chars == kWholeText) chars = WLength(text);
  // The product is taken in 64 bits so that a large chars cannot wrap round and match length_ by
  // accident.
  return int64_t(chars) * 2 == length_ && (chars == 0 || std::memcmp(data_, text, size_t(length_)) == 0);
}
bool String::EqualNoCaseW(const WChar* text, int32_t chars) const {
  if (chars == kWholeText) chars = WLength(text);
  return int64_t(chars) * 2 == length_ && SameFolded(w_str(), text, chars);
}

int String::Compare(const String& other) const {
  return CompareBytes(c_str(), length_, other.c_str(), other.length_, false);
}
int String::Compare(const char* text) const {
  return CompareBytes(c_str(), length_, text ? text : "", TextLength(text), false);
}
int String::CompareNoCase(const String& other) const {
  return CompareBytes(c_str(), length_, other.c_str(), other.length_, true);
}
int String::CompareNoCase(const char* text) const {
  return CompareBytes(c_str(), length_, text ? text : "", TextLength(text), true);
}
int String::CompareW(const WChar* text, int32_t chars) const {
  if (chars == kWholeText) chars = WLength(text);
  const WChar* a = w_str();
  int32_t la = Chars();
  int32_t n = la < chars ? la : chars;
  for (int32_t i = 0; i < n; ++i) {
    // Units are ordered as unsigned 16-bit values, not as code points: the surrogate 0xD800 sorts
    // before 0xE000.
    if (a[i] != text[i]) return uint16_t(a[i]) < uint16_t(text[i]) ? -1 : 1;
  }
  return la == chars ? 0 : (la < chars ? -1 : 1);
}

int32_t String::ToLower() {
  int32_t changed = 0;
  for (int32_t i = 0; i < length_; ++i) {
    // Only ASCII letters change: 'A' (65) becomes 'a' (97), and bytes from 0x80 up stay as they
    // are.
    if (data_[i] >= 'A' && data_[i] <= 'Z') {
      data_[i] = char(data_[i] + 32);
      ++changed;
    }
  }
  return changed;
}

int32_t String::ToUpper() {
  int32_t changed = 0;
  for (int32_t i = 0; i < length_; ++i) {
    if (data_[i] >= 'a' && data_[i] <= 'z') {
      data_[i] = char(data_[i] - 32);
      ++changed;
    }
  }
  return changed;
}

int32_t String::ToLowerW() {
  int32_t changed = 0;
  WChar* w = BufferW();
  for (int32_t i = 0; i < Chars(); ++i) {
    // Each 16-bit unit is mapped by itself, so the text keeps its length and w stays valid through
    // the loop.
    auto c = WChar(CharToLower(uint16_t(w[i])));
    if (c != w[i]) {
      w[i] = c;
      ++changed;
    }
  }
  return changed;
}

int32_t String::ToUpperW() {
  int32_t changed = 0;
  WChar* w = BufferW();
  for (int32_t i = 0; i < Chars(); ++i) {
    auto c = WChar(CharToUpper(uint16_t(w[i])));
    if (c != w[i]) {
      w[i] = c;
      ++changed;
    }
  }
  return changed;
}

}  // namespace tv
