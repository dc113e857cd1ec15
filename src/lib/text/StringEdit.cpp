// String editing: insert, delete, append and the trimming operations.
#include <cstring>

#include "lib/text/Memory.h"
#include "lib/text/String.h"
#include "lib/text/TextOps.h"

namespace tv {

// Inserting and deleting are both range replacements: an insert replaces nothing, a delete
// supplies nothing. Cuts at the end go through SetLength instead, and appending has a direct copy
// for text that fits the block. The prefix, suffix and trimming operations first count the units
// concerned and then make a single cut. Lengths are bytes in the plain methods and 16-bit units in
// the W ones, which double them where they reach byte-based code.
bool String::Insert(int32_t pos, const void* data, int32_t length) { return ReplaceRange(pos, 0, data, length); }
bool String::Insert(int32_t pos, const char* text) { return ReplaceRange(pos, 0, text, TextLength(text)); }
bool String::InsertW(int32_t index, const WChar* text, int32_t chars) {
  return ReplaceRangeW(index, 0, text, chars == kWholeText ? WLength(text) : chars);
}
bool String::Delete(int32_t pos, int32_t n) { return ReplaceRange(pos, n, nullptr, 0); }
bool String::DeleteW(int32_t index, int32_t chars) { return ReplaceRangeW(index, chars, nullptr, 0); }

// Clamps n to the text and returns the bytes really removed: asking for 10 of 4 empties the string
// and returns 4. Zero or a negative n does nothing.
int32_t String::DeleteFirst(int32_t n) {
  if (n <= 0) return 0;
  if (n > length_) n = length_;
  ReplaceRange(0, n, nullptr, 0);
  return n;
}

int32_t String::DeleteLast(int32_t n) {
  if (n <= 0) return 0;
  if (n > length_) n = length_;
  // Cutting the tail moves no bytes, so this needs no ReplaceRange.
  SetLength(length_ - n);
  return n;
}

int32_t String::DeleteFirstW(int32_t chars) {
  if (chars <= 0) return 0;
  if (chars > Chars()) chars = Chars();
  // The clamp to Chars() comes first, so doubling to bytes cannot overflow.
  DeleteFirst(chars * 2);
  return chars;
}

int32_t String::DeleteLastW(int32_t chars) {
  if (chars <= 0) return 0;
  if (chars > Chars()) chars = Chars();
  DeleteLast(chars * 2);
  return chars;
}

String& String::Append(const void* data, int32_t length) {
  // Appending into room the block already has is what text building does
  // most: it needs no move of a tail and no growth, only the copy.
  if (data && length > 0 && length <= capacity_ - 2 - length_ && !OwnsRange(data, length)) {
    // memcpy needs separate ranges, which is why a source inside this string's own block takes the
    // ReplaceRange path below.
    std::memcpy(data_ + length_, data, static_cast<size_t>(length));
    length_ += length;
    // Two zero bytes end the text both as 8-bit and as UTF-16. The "- 2" in the room check keeps
    // space for them.
    data_[length_] = 0;
    data_[length_ + 1] = 0;
    return *this;
  }
  ReplaceRange(length_, 0, data, length);
  return *this;
}
String& String::Append(const char* text) { return Append(text, TextLength(text)); }
String& String::Append(const String& other) { return Append(other.data_, other.length_); }
String& String::Append(char c) { return Append(&c, 1); }
String& String::AppendW(const WChar* text, int32_t chars) {
  if (chars == kWholeText) chars = WLength(text);
  if (chars > 0) ReplaceRangeW(Chars(), 0, text, chars);
  return *this;
}
String& String::AppendW(WChar c) { return AppendW(&c, 1); }

String& String::AppendLine(const char* text) {
  Append(text);
  return Append("\r\n", 2);
}
String& String::AppendLine(const String& text) {
  Append(text);
  return Append("\r\n", 2);
}
String& String::AppendLineW(const WChar* text) {
  AppendW(text);
  return AppendW(TV_W("\r\n"), 2);
}

// The list must end with a null pointer. An empty text in the middle adds nothing and does not end
// it.
String& String::AppendSeveral(const char* const* texts) {
  return AppendSeveralUnits(reinterpret_cast<const void* const*>(texts), 1);
}
String& String::AppendSeveralW(const WChar* const* texts) {
  return AppendSeveralUnits(reinterpret_cast<const void* const*>(texts), 2);
}

// Works in two passes: the first adds up the byte lengths and looks for texts in this string's own
// block, the second copies. The block therefore grows at most once, however long the list is.
// unitSize is 1 for 8-bit texts and 2 for UTF-16.
String& String::AppendSeveralUnits(const void* const* texts, int unitSize) {
  auto bytesOf = [unitSize](const void* t) {
    return unitSize == 1 ? TextLength(static_cast<const char*>(t)) : WLength(static_cast<const WChar*>(t)) * 2;
  };
  // Summed in 64 bits, so a long list cannot overflow before the limit is checked.
  int64_t total = 0;
  bool inside = false;
  for (const void* const* t = texts; t && *t; ++t) {
    int32_t n = bytesOf(*t);
    total += n;
    inside = inside || OwnsRange(*t, n);
  }
  if (total == 0) return *this;
  if (inside) {
    // Some texts lie in this string's block: build beside it, then swap.
    String copy(*this);
    // The texts still point into this string's block, which stays untouched until the swap. They
    // lie outside the block of the copy, so the inner call takes the direct path.
    copy.AppendSeveralUnits(texts, unitSize);
    Swap(copy);
    return *this;
  }
  // Within this bound the new length stays under half of INT32_MAX, so neither the 32-bit sum nor
  // the extra 1024 can overflow.
  if (total > INT32_MAX / 2 - length_) ReportOutOfMemory(size_t(total));
  int32_t newLength = length_ + int32_t(total);
  // With length 10, 30 bytes to add and capacity 32, the new length 40 exceeds 30, and the block
  // grows to 1064.
  if (newLength > capacity_ - 2) {
    // One growth step for the whole list, with room for what follows.
    int32_t capacity = newLength + 1024;
    data_ = static_cast<char*>(Reallocate(data_, size_t(capacity)));
    capacity_ = capacity;
  }
  for (const void* const* t = texts; t && *t; ++t) {
    int32_t n = bytesOf(*t);
    // length_ serves as the write position; the terminator is written once, after the last text.
    std::memcpy(data_ + length_, *t, size_t(n));
    length_ += n;
  }
  data_[length_] = 0;
  data_[length_ + 1] = 0;
  return *this;
}

// Returns true if the character was added. An empty string has no last character, so it gets one.
bool String::AppendIfMissing(char c) {
  if (length_ > 0 && data_[length_ - 1] == c) return false;
  Append(c);
  return true;
}

bool String::AppendIfMissingW(WChar c) {
  if (Chars() > 0 && LastCharW() == c) return false;
  AppendW(c);
  return true;
}

bool String::AppendLineBreakIfMissing() {
  // One final unit accepted by IsLineBreak is enough; a full CR LF pair is not required.
  if (length_ > 0 && IsLineBreak(uint8_t(data_[length_ - 1]))) return false;
  Append("\r\n", 2);
  return true;
}

bool String::AppendLineBreakIfMissingW() {
  if (Chars() > 0 && IsLineBreak(LastCharW())) return false;
  AppendW(TV_W("\r\n"), 2);
  return true;
}

namespace {

template <class U>
bool SameUnits(const U* a, const U* b, int32_t n, bool ignoreCase) {
  for (int32_t i = 0; i < n; ++i) {
    if (ignoreCase ? ops::Fold(a[i]) != ops::Fold(b[i]) : a[i] != b[i]) return false;
  }
  return true;
}

// n is also an output: kWholeText is replaced by the measured length, which RemovePrefix then uses
// as the count to delete. Any other negative n fails, and so does a text longer than the string.
// An empty text matches, so removing it returns true and changes nothing.
template <class U>
bool HasPrefix(const String& s, const U* text, int32_t& n, bool ignoreCase) {
  if (n == kWholeText) n = ops::Length(text);
  if (n < 0 || n > ops::Units<U>(s)) return false;
  return SameUnits(ops::Begin<U>(s), text, n, ignoreCase);
}

template <class U>
bool HasSuffix(const String& s, const U* text, int32_t& n, bool ignoreCase) {
  if (n == kWholeText) n = ops::Length(text);
  int32_t units = ops::Units<U>(s);
  if (n < 0 || n > units) return false;
  // With 5 units and a suffix of 2, the comparison starts at unit 3.
  return SameUnits(ops::Begin<U>(s) + units - n, text, n, ignoreCase);
}

}  // namespace

bool String::RemovePrefix(const char* text, int32_t length, bool ignoreCase) {
  if (!HasPrefix(*this, text, length, ignoreCase)) return false;
  DeleteFirst(length);
  return true;
}
bool String::RemoveSuffix(const char* text, int32_t length, bool ignoreCase) {
  if (!HasSuffix(*this, text, length, ignoreCase)) return false;
  DeleteLast(length);
  return true;
}
bool String::RemovePrefixW(const WChar* text, int32_t chars, bool ignoreCase) {
  if (!HasPrefix(*this, text, chars, ignoreCase)) return false;
  DeleteFirstW(chars);
  return true;
}
bool String::RemoveSuffixW(const WChar* text, int32_t chars, bool ignoreCase) {
  if (!HasSuffix(*this, text, chars, ignoreCase)) return false;
  DeleteLastW(chars);
  return true;
}
bool String::StartsWith(const char* text, bool ignoreCase) const {
  int32_t n = kWholeText;
  return HasPrefix(*this, text, n, ignoreCase);
}
bool String::EndsWith(const char* text, bool ignoreCase) const {
  int32_t n = kWholeText;
  return HasSuffix(*this, text, n, ignoreCase);
}
bool String::StartsWithW(const WChar* text, bool ignoreCase) const {
  int32_t n = kWholeText;
  return HasPrefix(*this, text, n, ignoreCase);
}
bool String::EndsWithW(const WChar* text, bool ignoreCase) const {
  int32_t n = kWholeText;
  return HasSuffix(*this, text, n, ignoreCase);
}

// Counts the whole run first, so the rest of the text moves only once. Returns the bytes removed.
int32_t String::StripLeading(const char* set) {
  int32_t n = 0;
  while (n < length_ && ops::InSet(data_[n], set)) ++n;
  return DeleteFirst(n);
}

int32_t String::StripLeadingW(const WChar* set) {
  const WChar* w = w_str();
  int32_t n = 0;
  while (n < Chars() && ops::InSet(w[n], set)) ++n;
  return DeleteFirstW(n);
}

// The tail is cut first, which leaves less text to move when the front goes. "  ab " with a space
// in the set has length 5: end stops at 4, then two leading bytes are deleted and "ab" remains. If
// everything is in the set, end reaches 0 and nothing is left to strip.
void String::Trim(const char* set) {
  int32_t end = length_;
  while (end > 0 && ops::InSet(data_[end - 1], set)) --end;
  SetLength(end);
  StripLeading(set);
}

void String::TrimW(const WChar* set) {
  const WChar* w = w_str();
  int32_t end = Chars();
  while (end > 0 && ops::InSet(w[end - 1], set)) --end;
  SetChars(end);
  // StripLeadingW asks for the text pointer again, so w is not relied on after SetChars.
  StripLeadingW(set);
}

// For "a.b.c" and '.', last finds position 3: the result is "a.b." with keepChar and "a.b" without
// it. If the character is absent, the text stays as it is and the result is false.
bool String::TruncateAt(char c, bool last, bool keepChar) {
  int32_t pos = last ? FindCharBackward(c) : FindChar(c);
  if (pos < 0) return false;
  SetLength(keepChar ? pos + 1 : pos);
  return true;
}

bool String::TruncateAtW(WChar c, bool last, bool keepChar) {
  int32_t index = last ? FindCharBackwardW(c) : FindCharW(c);
  if (index < 0) return false;
  SetChars(keepChar ? index + 1 : index);
  return true;
}

}  // namespace tv
