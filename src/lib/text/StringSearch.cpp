// String searches and replacements, one template body for both families.
#include <cstring>

#include "lib/text/String.h"
#include "lib/text/TextOps.h"

namespace tv {
namespace {

template <class U>
bool SameUnit(U a, U b, bool ignoreCase) {
  return ignoreCase ? ops::Fold(a) == ops::Fold(b) : a == b;
}

// Quotes are counted from start, not from the beginning of the text, so a start inside a quoted
// part takes the closing quote for an opening one.
template <class U>
int32_t FindCharIn(const U* s, int32_t len, U c, int32_t start, uint32_t options) {
  bool ignoreCase = options & kFindIgnoreCase;
  bool skipQuoted = options & kFindSkipQuoted;
  int32_t absent = (options & kFindLengthIfAbsent) ? len : -1;
  if (start < 0) start = 0;
  bool quoted = false;
  for (int32_t i = start; i < len; ++i) {
    // When the quote itself is searched for, this branch is off; otherwise it would swallow each
    // quote before the comparison below.
    if (skipQuoted && s[i] == U('"') && c != U('"')) {
      quoted = !quoted;
      continue;
    }
    if (!quoted && SameUnit(s[i], c, ignoreCase)) return i;
  }
  return absent;
}

// Walks down from start, pairing quotes from the right. A start past the end is moved to the last
// unit; a negative one, or an empty text, gives the absent value without a look at the text.
template <class U>
int32_t FindCharBackwardIn(const U* s, int32_t len, U c, int32_t start, uint32_t options) {
  bool ignoreCase = options & kFindIgnoreCase;
  bool skipQuoted = options & kFindSkipQuoted;
  int32_t absent = (options & kFindLengthIfAbsent) ? len : -1;
  if (start >= len) start = len - 1;
  bool quoted = false;
  for (int32_t i = start; i >= 0; --i) {
    if (skipQuoted && s[i] == U('"') && c != U('"')) {
      quoted = !quoted;
      continue;
    }
    if (!quoted && SameUnit(s[i], c, ignoreCase)) return i;
  }
  return absent;
}

// Serves both directions of the question: inSet true finds the first member of the set, false the
// first unit outside it. Since InSet rejects zero and a null set, a zero unit in the text ends a
// FindNotIn search.
template <class U>
int32_t FindAnyIn(const U* s, int32_t len, const U* set, int32_t start, bool inSet) {
  if (start < 0) start = 0;
  for (int32_t i = start; i < len; ++i) {
    if (ops::InSet(s[i], set) == inSet) return i;
  }
  return -1;
}

template <class U>
bool IsWordUnit(U c) {
  return IsIdentifierChar(ops::Code(c));
}

// The first position from `from` to `last` holding `unit`, or last + 1: for
// 8-bit texts one memchr.
inline int32_t NextUnitAt(const char* s, int32_t from, int32_t last, char unit) {
  // Needs from <= last, or the byte count would not be positive. The loop condition in FindTextIn
  // guarantees it.
  const void* at = std::memchr(s + from, unit, static_cast<size_t>(last - from + 1));
  return at ? static_cast<int32_t>(static_cast<const char*>(at) - s) : last + 1;
}
inline int32_t NextUnitAt(const WChar* s, int32_t from, int32_t last, WChar unit) {
  while (from <= last && s[from] != unit) ++from;
  return from;
}

// A match must lie wholly between start and end; a negative or too large end means the end of the
// text. Null or empty search text is never found.
template <class U>
int32_t FindTextIn(const U* s, int32_t len, const U* text, int32_t m, uint32_t options, int32_t start, int32_t end) {
  if (!text || m <= 0) return -1;
  if (start < 0) start = 0;
  if (end > len || end < 0) end = len;
  bool ignoreCase = options & kFindIgnoreCase;
  bool wholeWord = options & kFindWholeWord;
  bool skipQuoted = options & kFindSkipQuoted;
  bool backward = options & kFindBackward;
  // A backward search still scans forward and keeps overwriting found, so the last match wins and
  // quotes pair up from the left as usual. Overlapping matches count: "aa" in "aaa" gives 1.
  int32_t found = -1;
  bool quoted = false;
  // The first unit decides at most positions, so it is folded once here. When
  // it is ASCII but no letter (the "%" of "%InstallDir%", a digit) nothing
  // else folds to it: the search then jumps from one such unit to the next
  // instead of folding two units at every position, and a long text searched
  // for many names (the path variables' rows) takes a quick walk for each.
  const U head = text[0];
  const uint32_t headFolded = ignoreCase ? ops::Fold(head) : ops::Code(head);
  const bool headPlain = !ignoreCase || (ops::Code(head) < 0x80 && !IsAsciiLetter(ops::Code(head)));
  // Jumping would pass over quotes without counting them, so skipping quoted parts forces the walk
  // unit by unit.
  const bool jump = headPlain && !skipQuoted;
  // With end 10 and m 3 this is 7. When the text sought is longer than the range it falls below
  // start and the loop does not run.
  const int32_t last = end - m;  // the last position a match can start at
  for (int32_t i = start; i <= last; ++i) {
    if (jump) {
      i = NextUnitAt(s, i, last, head);
      if (i > last) break;
    } else {
      if (skipQuoted && s[i] == U('"')) {
        quoted = !quoted;
        continue;
      }
      if (quoted) continue;
      if (headPlain ? s[i] != head : ops::Fold(s[i]) != headFolded) continue;
    }
    bool match = true;
    // Starts at 1 because the first unit has already matched, and i <= last keeps s[i + k] inside
    // the range.
    for (int32_t k = 1; k < m && match; ++k) match = SameUnit(s[i + k], text[k], ignoreCase);
    if (!match) continue;
    // The neighbours are checked against the whole text, not the range: a word cut by start or end
    // is still seen as part of a longer one.
    if (wholeWord && ((i > 0 && IsWordUnit(s[i - 1])) || (i + m < len && IsWordUnit(s[i + m])))) continue;
    found = i;
    if (!backward) break;
  }
  return found;
}

}  // namespace

int32_t String::FindChar(char c, int32_t start, uint32_t options) const {
  return FindCharIn(c_str(), length_, c, start, options);
}
int32_t String::FindCharW(WChar c, int32_t start, uint32_t options) const {
  return FindCharIn(w_str(), Chars(), c, start, options);
}
int32_t String::FindCharBackward(char c, int32_t start, uint32_t options) const {
  return FindCharBackwardIn(c_str(), length_, c, start, options);
}
int32_t String::FindCharBackwardW(WChar c, int32_t start, uint32_t options) const {
  return FindCharBackwardIn(w_str(), Chars(), c, start, options);
}
int32_t String::FindAny(const char* set, int32_t start) const { return FindAnyIn(c_str(), length_, set, start, true); }
int32_t String::FindAnyW(const WChar* set, int32_t start) const {
  return FindAnyIn(w_str(), Chars(), set, start, true);
}
int32_t String::FindNotIn(const char* set, int32_t start) const {
  return FindAnyIn(c_str(), length_, set, start, false);
}
int32_t String::FindNotInW(const WChar* set, int32_t start) const {
  return FindAnyIn(w_str(), Chars(), set, start, false);
}

int32_t String::Find(const char* text, uint32_t options, int32_t start, int32_t end) const {
  return FindTextIn(c_str(), length_, text, TextLength(text), options, start, end);
}
int32_t String::Find(const String& text, uint32_t options, int32_t start, int32_t end) const {
  return FindTextIn(c_str(), length_, text.c_str(), text.Length(), options, start, end);
}
// The length is explicit, so the bytes sought may include zeros; the comparison does not stop at
// them.
int32_t String::FindBytes(const void* data, int32_t length, uint32_t options, int32_t start, int32_t end) const {
  return FindTextIn(c_str(), length_, static_cast<const char*>(data), length, options, start, end);
}
int32_t String::FindW(const WChar* text, uint32_t options, int32_t start, int32_t end) const {
  return FindTextIn(w_str(), Chars(), text, WLength(text), options, start, end);
}
int32_t String::FindW(const WChar* text, int32_t chars, uint32_t options, int32_t start, int32_t end) const {
  if (chars == kWholeText) chars = WLength(text);
  return FindTextIn(w_str(), Chars(), text, chars, options, start, end);
}

// Replaces from left to right, at most maxCount times, and returns how many were done. A maxCount
// of 0 or less changes nothing.
int32_t String::ReplaceText(const char* from, const char* to, uint32_t options, int32_t maxCount, int32_t start) {
  // Copies: the texts may lie in this string, whose block the edits move.
  String pattern(from), replacement(to);
  if (pattern.IsEmpty()) return 0;
  // With the backward flag Find would give the last match first, and moving start behind it would
  // pass over the earlier ones.
  options &= ~uint32_t(kFindBackward);
  int32_t count = 0;
  while (count < maxCount) {
    int32_t pos = Find(pattern, options, start);
    if (pos < 0) break;
    ReplaceRange(pos, pattern.Length(), replacement.RawData(), replacement.Length());
    // Continuing behind the inserted text keeps it from being searched again, so replacing "a" by
    // "aa" ends. With "aa" to "b", "aaa" becomes "ba" after one replacement.
    start = pos + replacement.Length();
    ++count;
  }
  return count;
}

// Works like ReplaceText, but positions, lengths and start count UTF-16 units instead of bytes.
int32_t String::ReplaceTextW(const WChar* from, const WChar* to, uint32_t options, int32_t maxCount, int32_t start) {
  String pattern = Wide(from), replacement = Wide(to);
  if (pattern.IsEmpty()) return 0;
  options &= ~uint32_t(kFindBackward);
  int32_t count = 0;
  while (count < maxCount) {
    int32_t index = FindW(pattern.w_str(), pattern.Chars(), options, start, kToEnd);
    if (index < 0) break;
    ReplaceRangeW(index, pattern.Chars(), replacement.w_str(), replacement.Chars());
    start = index + replacement.Chars();
    ++count;
  }
  return count;
}

// With a limit of one the count can only be 0 or 1, so the comparison tells whether a match was
// found.
bool String::ReplaceFirst(const char* from, const char* to, uint32_t options, int32_t start) {
  return ReplaceText(from, to, options, 1, start) == 1;
}
bool String::ReplaceFirstW(const WChar* from, const WChar* to, uint32_t options, int32_t start) {
  return ReplaceTextW(from, to, options, 1, start) == 1;
}

// One unit takes the place of another, so the length stays and the text is edited in place. The
// count includes units that already equal the new one.
int32_t String::ReplaceChar(char from, char to, bool ignoreCase) {
  int32_t count = 0;
  for (int32_t i = 0; i < length_; ++i) {
    if (SameUnit(data_[i], from, ignoreCase)) {
      data_[i] = to;
      ++count;
    }
  }
  return count;
}

int32_t String::ReplaceCharW(WChar from, WChar to, bool ignoreCase) {
  int32_t count = 0;
  // Fetched once before the loop; this holds because the loop only overwrites units and never
  // resizes the string.
  WChar* w = BufferW();
  for (int32_t i = 0; i < Chars(); ++i) {
    if (SameUnit(w[i], from, ignoreCase)) {
      w[i] = to;
      ++count;
    }
  }
  return count;
}

}  // namespace tv
