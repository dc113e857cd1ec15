// Array: a Vector of String with the string operations on top.
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "lib/text/Vector.h"

namespace tv {

class Array : public Vector<String> {
 public:
  Array() = default;
  Array(const Array&) = default;
  Array(Array&&) noexcept = default;
  Array& operator=(const Array&) = default;
  Array& operator=(Array&&) noexcept = default;
  ~Array() override = default;

  using Vector<String>::Append;
  String& Append(const char* text) { return Emplace(text); }
  String& AppendW(const WChar* text, int32_t chars = kWholeText) { return Emplace(String::Wide(text, chars)); }

  // Empties the array, then tokenizes text into it (see String::Tokenize).
  int32_t Split(const String& text, const char* delimiters, uint32_t options = 0);
  int32_t SplitW(const String& text, const WChar* delimiters, uint32_t options = 0);
  // The elements with separator between them (8-bit, or UTF-16 for JoinW).
  String Join(const char* separator) const;
  String JoinW(const WChar* separator) const;

  // Total order: case-insensitive (ASCII) over the shorter length plus one
  // byte, then case-sensitive, then by the elements' addresses.
  void SortTexts(bool descending = false);
  static int CompareElements(const String& a, const String& b);

  // Index of the first element equal to text, -1 when none.
  int32_t IndexOf(const char* text, bool ignoreCase = false) const;
  int32_t IndexOf(const String& text, bool ignoreCase = false) const;
  int32_t IndexOfW(const WChar* text, bool ignoreCase = false) const;
  bool Contains(const char* text, bool ignoreCase = false) const { return IndexOf(text, ignoreCase) >= 0; }
};

template <>
struct TypeNameOf<Array> {
  static const char* Get() { return "Array<String>"; }
};

}  // namespace tv
