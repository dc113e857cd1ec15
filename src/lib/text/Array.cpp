// Array: splitting, joining, sorting and searching a Vector of String.
#include "lib/text/Array.h"

#include <cstring>

#include "lib/text/TextOps.h"

namespace tv {

// text must not be an element of this array, because Clear empties the array before text is read.
int32_t Array::Split(const String& text, const char* delimiters, uint32_t options) {
  Clear();
  return text.Tokenize(*this, delimiters, options);
}

int32_t Array::SplitW(const String& text, const WChar* delimiters, uint32_t options) {
  Clear();
  return text.TokenizeW(*this, delimiters, options);
}

String Array::Join(const char* separator) const {
  String out;
  int32_t i = 0;
  for (const String& s : *this) {
    // The separator goes before every element but the first, so an empty array gives an empty text
    // and a single element stands alone.
    if (i++ > 0) out.Append(separator);
    out.Append(s);
  }
  return out;
}

String Array::JoinW(const WChar* separator) const {
  String out;
  int32_t i = 0;
  for (const String& s : *this) {
    if (i++ > 0) out.AppendW(separator);
    out.Append(s);
  }
  return out;
}

// Compares in three stages, each reached only on a tie in the one before. "ab" against "abc"
// compares 3 bytes, and the terminator against 'c' gives -1. "ABC" against "abc" ties when folded,
// then memcmp puts the capitals first. Zero comes back only when both references name the same
// object.
int Array::CompareElements(const String& a, const String& b) {
  // The shorter length plus one byte takes in the terminator, so a text
  // sorts before its own extensions.
  int32_t n = (a.Length() < b.Length() ? a.Length() : b.Length()) + 1;
  const char* x = a.c_str();
  const char* y = b.c_str();
  for (int32_t i = 0; i < n; ++i) {
    uint32_t p = ops::Fold(x[i]), q = ops::Fold(y[i]);
    if (p != q) return p < q ? -1 : 1;
  }
  int c = std::memcmp(x, y, size_t(n));
  if (c != 0) return c < 0 ? -1 : 1;
  // Equal texts: the addresses make the order total.
  auto pa = reinterpret_cast<uintptr_t>(&a), pb = reinterpret_cast<uintptr_t>(&b);
  return pa == pb ? 0 : (pa < pb ? -1 : 1);
}

void Array::SortTexts(bool descending) {
  if (descending) {
    // Both directions test strictly, so an element never sorts before itself, as a sort's ordering
    // requires.
    Sort([](const String& a, const String& b) { return CompareElements(a, b) > 0; });
  } else {
    Sort([](const String& a, const String& b) { return CompareElements(a, b) < 0; });
  }
}

// A linear scan that needs no sorted order; with duplicates the lowest index wins.
int32_t Array::IndexOf(const char* text, bool ignoreCase) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const String& s = (*this)[i];
    if (ignoreCase ? s.EqualNoCase(text) : s.Equal(text)) return i;
  }
  return -1;
}

int32_t Array::IndexOf(const String& text, bool ignoreCase) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const String& s = (*this)[i];
    if (ignoreCase ? s.EqualNoCase(text) : s.Equal(text)) return i;
  }
  return -1;
}

int32_t Array::IndexOfW(const WChar* text, bool ignoreCase) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const String& s = (*this)[i];
    if (ignoreCase ? s.EqualNoCaseW(text) : s.EqualW(text)) return i;
  }
  return -1;
}

}  // namespace tv
