// String: the library's one text class, for 8-bit and UTF-16 text alike.
//
// Layout: three words, data / length / capacity.
//   data      heap block, or null when the string is empty and owns nothing
//   length    content bytes (UTF-16 content: twice the character count)
//   capacity  size of the block in bytes (0 when data is null)
// Whenever data is set, the two bytes after the content are zero, so the
// content is terminated as 8-bit text and as UTF-16 text at once. A null data
// pointer reads as a shared static block of eight zero bytes (8-bit readers
// take its start, UTF-16 readers its start + 4), so c_str() and w_str() never
// return null and readers never test for it.
//
// The class knows no encoding. Operations come in an 8-bit family (counts in
// bytes) and a UTF-16 family (names ending in W, counts and positions in
// characters). One object may be filled by one family and read by the other.
//
// Counts given as kWholeText (the largest 32-bit value) mean "the terminated
// length of the text" for inputs and "to the end" for ranges.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "lib/text/Chars.h"
#include "lib/text/Printf.h"
#include "lib/text/TextHash.h"

namespace tv {

class Array;

inline constexpr int32_t kWholeText = 0x7FFFFFFF;
inline constexpr int32_t kToEnd = kWholeText;
inline constexpr int32_t kUnlimited = kWholeText;

// Results of the parsers when the position lies outside the text.
inline constexpr int32_t kBadNumber = INT32_MIN;       // ParseInt, IntAt
inline constexpr uint32_t kBadHexNumber = 0x80000000;  // ParseHex
inline constexpr uint64_t kBadUInt64 = ~uint64_t(0);   // ParseUInt64

// Options of the searches (FindChar, Find, ReplaceText, ...).
enum FindOption : uint32_t {
  kFindIgnoreCase = 0x1,       // ASCII folding (8-bit) / CharToLower (UTF-16) of both sides
  kFindWholeWord = 0x2,        // the match has no identifier character on either side
  kFindSkipQuoted = 0x4,       // text between double quotes is not searched
  kFindBackward = 0x8,         // Find: the last match in the range instead of the first
  kFindLengthIfAbsent = 0x10,  // FindChar: report the length instead of -1 when absent
};

// Options of Tokenize (bit values are part of the script format).
enum TokenizeOption : uint32_t {
  kTokKeepEmpty = 0x1,           // keep empty pieces, also a last one after a trailing delimiter
  kTokZeroSeparates = 0x2,       // a zero byte also separates (and belongs to no piece)
  kTokLines = 0x4,               // CR, LF, CR LF and LF CR each end a piece
  kTokTrim = 0x8,                // trim " \r\n\t" from each piece
  kTokQuotes = 0x10,             // delimiters between double quotes do not split
  kTokKeepDelimiter = 0x20,      // the delimiter stays at the end of its piece
  kTokUnquote = 0x100,           // remove one pair of enclosing double quotes
  kTokUndoubleQuotes = 0x200,    // with kTokUnquote: "" inside the piece becomes "
  kTokDoubledDelimiter = 0x400,  // a delimiter written twice does not split; both stay
  kTokBackslash = 0x800,         // a backslash protects the next character; both stay
};

// Encodings reported by ByteOrderMark.
enum TextEncoding : int {
  kEncoding8Bit = 1,
  kEncodingUtf16LE = 2,
  kEncodingUtf16BE = 3,
};

// FF FE gives kEncodingUtf16LE, FE FF kEncodingUtf16BE, anything else (or
// fewer than two bytes) kEncoding8Bit.
int ByteOrderMark(const void* data, int32_t length);
// Exchanges the two bytes of every 16-bit unit; an odd last byte stays.
void SwapBytePairs(void* data, int32_t length);

class String {
 public:
  String() noexcept = default;
  String(const String& other);
  String(String&& other) noexcept;
  String(const char* text);  // NOLINT: literals convert implicitly
  String(const void* data, int32_t length);
  ~String();

  String& operator=(const String& other);
  String& operator=(String&& other) noexcept;
  String& operator=(const char* text);

  // UTF-16 text of `chars` characters (kWholeText: up to the terminator).
  static String Wide(const WChar* text, int32_t chars = kWholeText);

  // ---- Ownership ---------------------------------------------------------
  void Assign(const String& other);
  void Assign(const void* data, int32_t length);
  void Assign(const char* text);
  void AssignW(const WChar* text, int32_t chars = kWholeText);
  // Takes over `block` (from tv::Allocate, at least length + 2 bytes) as the
  // content; capacity becomes length + 2 and the terminator is written.
  void Adopt(void* block, int32_t length);
  // Hands the block to the caller (who frees it with tv::Free) and empties
  // the string. Null when the string was empty.
  void* Detach();
  void Swap(String& other) noexcept;
  void Clear();  // frees the block: data null, length 0, capacity 0

  // ---- Access ------------------------------------------------------------
  const char* c_str() const { return data_ ? data_ : EmptyBlock(); }
  const WChar* w_str() const {
    return data_ ? reinterpret_cast<const WChar*>(data_) : reinterpret_cast<const WChar*>(EmptyBlock() + 4);
  }
  const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(c_str()); }
  // The block itself, for filling after SetLength; null when empty.
  char* Buffer() { return data_; }
  WChar* BufferW() { return reinterpret_cast<WChar*>(data_); }
  const void* RawData() const { return data_; }
  int32_t Length() const { return length_; }
  int32_t Chars() const { return length_ / 2; }  // UTF-16 characters
  int32_t Capacity() const { return capacity_; }
  bool IsEmpty() const { return length_ == 0; }

  // Sets the content length in bytes (SetChars: in UTF-16 characters). New
  // bytes are zero. 0 or less frees the block. The block is reallocated to
  // n + slack (2 below 64, 40 below 16,384, else 1,024) only when the content
  // and terminator no longer fit or more than 1 KiB would lie idle.
  void SetLength(int32_t n);
  void SetChars(int32_t chars) { SetLength(chars * 2); }

  // Byte (character) at pos; 0 outside the text.
  char At(int32_t pos) const;
  WChar AtW(int32_t index) const;
  // Writes at pos; false (nothing written) outside the text.
  bool SetAt(int32_t pos, char c);
  bool SetAtW(int32_t index, WChar c);
  // Checked references: a position outside the text is an internal fatal error.
  char& Ref(int32_t pos);
  WChar& RefW(int32_t index);
  char& operator[](int32_t pos) { return Ref(pos); }
  char LastChar() const { return At(length_ - 1); }
  WChar LastCharW() const { return AtW(Chars() - 1); }

  String Substring(int32_t pos, int32_t n = kToEnd) const;
  String SubstringW(int32_t index, int32_t chars = kToEnd) const;

  // ---- Editing -----------------------------------------------------------
  // The one primitive beneath insert, delete and append: replaces bytes
  // [pos, pos + n) (n clipped to the end; kToEnd for "to the end") by `length`
  // bytes of data. The data may lie inside this string. False when pos is
  // outside 0..Length() or length is negative.
  bool ReplaceRange(int32_t pos, int32_t n, const void* data, int32_t length);
  bool ReplaceRangeW(int32_t index, int32_t chars, const WChar* text, int32_t count);
  bool Insert(int32_t pos, const void* data, int32_t length);
  bool Insert(int32_t pos, const char* text);
  bool InsertW(int32_t index, const WChar* text, int32_t chars = kWholeText);
  bool Delete(int32_t pos, int32_t n = kToEnd);
  bool DeleteW(int32_t index, int32_t chars = kToEnd);
  // Remove n bytes (characters) at the start / end, bounded by the length;
  // return the number removed.
  int32_t DeleteFirst(int32_t n);
  int32_t DeleteLast(int32_t n);
  int32_t DeleteFirstW(int32_t chars);
  int32_t DeleteLastW(int32_t chars);

  String& Append(const void* data, int32_t length);
  String& Append(const char* text);
  String& Append(const String& other);  // other may be *this
  String& Append(char c);
  String& AppendW(const WChar* text, int32_t chars = kWholeText);
  String& AppendW(WChar c);
  String& operator+=(const String& other) { return Append(other); }
  String& operator+=(const char* text) { return Append(text); }
  String& operator+=(char c) { return Append(c); }
  // Text followed by CR LF.
  String& AppendLine(const char* text = "");
  String& AppendLine(const String& text);
  String& AppendLineW(const WChar* text = TV_W(""));
  // Appends a null-terminated list of terminated texts in one growth step
  // (capacity = new length + 1024).
  String& AppendSeveral(const char* const* texts);
  String& AppendSeveralW(const WChar* const* texts);
  template <class... Texts>
  String& AppendAll(const Texts*... texts) {
    const char* list[] = {texts..., nullptr};
    return AppendSeveral(list);
  }
  // Appends c unless the text already ends with it; true when appended.
  bool AppendIfMissing(char c);
  bool AppendIfMissingW(WChar c);
  // Appends CR LF unless the text already ends with CR or LF.
  bool AppendLineBreakIfMissing();
  bool AppendLineBreakIfMissingW();

  // If the text starts (ends) with the given text, removes it and reports
  // true. length kWholeText: the terminated length of text.
  bool RemovePrefix(const char* text, int32_t length = kWholeText, bool ignoreCase = false);
  bool RemoveSuffix(const char* text, int32_t length = kWholeText, bool ignoreCase = false);
  bool RemovePrefixW(const WChar* text, int32_t chars = kWholeText, bool ignoreCase = false);
  bool RemoveSuffixW(const WChar* text, int32_t chars = kWholeText, bool ignoreCase = false);
  bool StartsWith(const char* text, bool ignoreCase = false) const;
  bool EndsWith(const char* text, bool ignoreCase = false) const;
  bool StartsWithW(const WChar* text, bool ignoreCase = false) const;
  bool EndsWithW(const WChar* text, bool ignoreCase = false) const;

  // Removes the leading run of characters found in set; returns how many.
  int32_t StripLeading(const char* set);
  int32_t StripLeadingW(const WChar* set);
  // Removes leading and trailing characters of set (default space, CR, LF, tab).
  void Trim(const char* set = " \r\n\t");
  void TrimW(const WChar* set = TV_W(" \r\n\t"));
  // Cuts the text at the first (last) occurrence of c, keeping or dropping c;
  // false (text unchanged) when c does not occur.
  bool TruncateAt(char c, bool last = false, bool keepChar = false);
  bool TruncateAtW(WChar c, bool last = false, bool keepChar = false);

  // ---- Searching ---------------------------------------------------------
  // Positions are byte offsets (W: character indexes); -1 when absent.
  // Options: kFindIgnoreCase, kFindSkipQuoted, kFindLengthIfAbsent.
  int32_t FindChar(char c, int32_t start = 0, uint32_t options = 0) const;
  int32_t FindCharW(WChar c, int32_t start = 0, uint32_t options = 0) const;
  // From start (kToEnd: the last character) towards the beginning.
  int32_t FindCharBackward(char c, int32_t start = kToEnd, uint32_t options = 0) const;
  int32_t FindCharBackwardW(WChar c, int32_t start = kToEnd, uint32_t options = 0) const;
  // First position at or after start whose character is (is not) in set.
  int32_t FindAny(const char* set, int32_t start = 0) const;
  int32_t FindAnyW(const WChar* set, int32_t start = 0) const;
  int32_t FindNotIn(const char* set, int32_t start = 0) const;
  int32_t FindNotInW(const WChar* set, int32_t start = 0) const;
  // A match lying wholly in [start, end); kFindBackward gives the last one.
  // Options: kFindIgnoreCase, kFindWholeWord, kFindSkipQuoted, kFindBackward.
  int32_t Find(const char* text, uint32_t options = 0, int32_t start = 0, int32_t end = kToEnd) const;
  int32_t Find(const String& text, uint32_t options = 0, int32_t start = 0, int32_t end = kToEnd) const;
  int32_t FindBytes(const void* data, int32_t length, uint32_t options = 0, int32_t start = 0,
                    int32_t end = kToEnd) const;
  int32_t FindW(const WChar* text, uint32_t options = 0, int32_t start = 0, int32_t end = kToEnd) const;
  int32_t FindW(const WChar* text, int32_t chars, uint32_t options, int32_t start, int32_t end) const;
  bool Contains(char c, uint32_t options = 0) const {
    return FindChar(c, 0, options & ~uint32_t(kFindLengthIfAbsent)) >= 0;
  }
  bool Contains(const char* text, uint32_t options = 0) const { return Find(text, options) >= 0; }
  bool ContainsW(WChar c, uint32_t options = 0) const {
    return FindCharW(c, 0, options & ~uint32_t(kFindLengthIfAbsent)) >= 0;
  }
  bool ContainsW(const WChar* text, uint32_t options = 0) const { return FindW(text, options) >= 0; }

  // Replaces occurrences of `from` by `to` (search options as in Find, never
  // backward), at most maxCount times, from start on; returns the number of
  // replacements. An empty `from` replaces nothing.
  int32_t ReplaceText(const char* from, const char* to, uint32_t options = 0, int32_t maxCount = kUnlimited,
                      int32_t start = 0);
  int32_t ReplaceTextW(const WChar* from, const WChar* to, uint32_t options = 0, int32_t maxCount = kUnlimited,
                       int32_t start = 0);
  bool ReplaceFirst(const char* from, const char* to, uint32_t options = 0, int32_t start = 0);
  bool ReplaceFirstW(const WChar* from, const WChar* to, uint32_t options = 0, int32_t start = 0);
  // Replaces every byte (character) `from` by `to`; returns the count.
  int32_t ReplaceChar(char from, char to, bool ignoreCase = false);
  int32_t ReplaceCharW(WChar from, WChar to, bool ignoreCase = false);

  // ---- Comparing ---------------------------------------------------------
  bool Equal(const String& other) const;
  bool Equal(const char* text) const;
  bool Equal(const void* data, int32_t length) const;
  bool EqualNoCase(const String& other) const;  // ASCII folding
  bool EqualNoCase(const char* text) const;
  bool EqualW(const WChar* text, int32_t chars = kWholeText) const;
  bool EqualNoCaseW(const WChar* text, int32_t chars = kWholeText) const;  // CharToLower folding
  // <0, 0, >0. Case-sensitive: byte order (W: 16-bit unit order). 8-bit
  // without case: ASCII letters folded, other bytes as they are. UTF-16
  // without case: the system's invariant-locale comparison ignoring case with
  // string sort on Windows; the host build folds with CharToLower.
  int Compare(const String& other) const;
  int Compare(const char* text) const;
  int CompareNoCase(const String& other) const;
  int CompareNoCase(const char* text) const;
  int CompareW(const WChar* text, int32_t chars = kWholeText) const;
  int CompareW(const String& other) const { return CompareW(other.w_str(), other.Chars()); }
  int CompareNoCaseW(const WChar* text, int32_t chars = kWholeText) const;
  int CompareNoCaseW(const String& other) const { return CompareNoCaseW(other.w_str(), other.Chars()); }

  // ASCII letters only (W: CharToLower/CharToUpper); return the number changed.
  int32_t ToLower();
  int32_t ToUpper();
  int32_t ToLowerW();
  int32_t ToUpperW();

  // ---- Splitting ---------------------------------------------------------
  // Cuts the text at any character of delimiters (TokenizeOption bits) and
  // appends every piece to out; returns the number of pieces.
  int32_t Tokenize(Array& out, const char* delimiters, uint32_t options = 0) const;
  int32_t TokenizeW(Array& out, const WChar* delimiters, uint32_t options = 0) const;
  using TokenSink = void (*)(void* context, String& piece);
  int32_t Tokenize(TokenSink sink, void* context, const char* delimiters, uint32_t options = 0) const;
  int32_t TokenizeW(TokenSink sink, void* context, const WChar* delimiters, uint32_t options = 0) const;

  // ---- Numbers -----------------------------------------------------------
  // cursor: start position on entry (null: 0), advanced past what was read.
  // Decimal: optional sign, digits, no overflow check; kBadNumber when the
  // position is outside the text, 0 when no digit is there.
  int32_t ParseInt(int32_t* cursor = nullptr) const;
  int32_t ParseIntW(int32_t* cursor = nullptr) const;
  // Digits only; kBadUInt64 when the position is outside the text.
  uint64_t ParseUInt64(int32_t* cursor = nullptr) const;
  uint64_t ParseUInt64W(int32_t* cursor = nullptr) const;
  // Hexadecimal digits; kBadHexNumber when the position is outside the text.
  uint32_t ParseHex(int32_t* cursor = nullptr) const;
  uint32_t ParseHexW(int32_t* cursor = nullptr) const;
  // The number at the first position at or after start whose character is a
  // digit, '+', '-' or '.'; 0 when there is none.
  int32_t IntAt(int32_t start = 0) const;
  int64_t Int64At(int32_t start = 0) const;
  double DoubleAt(int32_t start = 0) const;
  int32_t IntAtW(int32_t start = 0) const;
  int64_t Int64AtW(int32_t start = 0) const;
  double DoubleAtW(int32_t start = 0) const;

  // ---- Formatting --------------------------------------------------------
  // printf-style (the C library's conversions, C99: %zu, %lld); results are
  // cut at 65,535 bytes.
  String& Format(const char* format, ...) TV_PRINTF(2, 3);
  String& AppendFormat(const char* format, ...) TV_PRINTF(2, 3);
  String& FormatV(const char* format, va_list args);
  String& AppendFormatV(const char* format, va_list args);
  // UTF-16 formatting with the Windows wide-printf meaning of conversions on
  // every platform: %s and %c take UTF-16 (WChar) arguments, %hs / %S and
  // %hc / %C take 8-bit ones; numbers as in printf. Cut at 65,535 characters.
  String& FormatW(const WChar* format, ...);
  String& AppendFormatW(const WChar* format, ...);
  String& FormatVW(const WChar* format, va_list args);
  String& AppendFormatVW(const WChar* format, va_list args);

  // ---- Lines, encodings, bytes ------------------------------------------
  // Lone LF and lone CR become CR LF, LF CR becomes CR LF; returns the
  // number of line breaks changed (0: text untouched).
  int32_t NormalizeLineEndings();
  int32_t NormalizeLineEndingsW();
  // Line breaks at the end of the text; CR LF and LF CR count as one.
  int32_t TrailingLineBreaks() const;
  int32_t TrailingLineBreaksW() const;
  int ByteOrderMark() const { return tv::ByteOrderMark(data_, length_); }
  void SwapBytePairs() { tv::SwapBytePairs(data_, length_); }
  // Replaces hexadecimal digit pairs by the bytes they denote: -1 for an odd
  // length, -2 for a non-hex character (text unchanged), else the new length.
  int32_t HexToBytes();
  uint32_t Hash() const { return TextHash(data_, length_); }

  // The shared empty text (eight zero bytes).
  static const char* EmptyBlock();

 private:
  void GrowForInsert(int32_t newLength);
  String& AppendSeveralUnits(const void* const* texts, int unitSize);
  bool OwnsRange(const void* p, int32_t length) const;

  char* data_ = nullptr;
  int32_t length_ = 0;
  int32_t capacity_ = 0;
};

static_assert(sizeof(String) == sizeof(void*) + 8, "String is three words: data, length, capacity");

inline bool operator==(const String& a, const String& b) { return a.Equal(b); }
inline bool operator==(const String& a, const char* b) { return a.Equal(b); }
// Byte order, for ordered containers.
inline bool operator<(const String& a, const String& b) { return a.Compare(b) < 0; }

// Concatenation helpers (8-bit).
String operator+(const String& a, const String& b);
String operator+(const String& a, const char* b);
String operator+(const char* a, const String& b);

// printf-style into a new String.
String StringPrintf(const char* format, ...) TV_PRINTF(1, 2);

}  // namespace tv

// Code-page conversion lives beside the String that carries its results.
#include "lib/text/CodePage.h"
