// Splitting a String into pieces at delimiters (Tokenize).
#include "lib/text/Array.h"
#include "lib/text/String.h"
#include "lib/text/TextOps.h"

namespace tv {
namespace {

template <class U>
bool IsTrimUnit(U c) {
  return c == U(' ') || c == U('\r') || c == U('\n') || c == U('\t');
}

// Moves the caller's pointers inward without touching the text. A piece of nothing but blanks ends
// with begin equal to end.
template <class U>
void TrimUnits(const U*& begin, const U*& end) {
  while (begin < end && IsTrimUnit(*begin)) ++begin;
  while (end > begin && IsTrimUnit(end[-1])) --end;
}

template <class U>
void ApplyPieceOptions(String& piece, const U* begin, const U* end, uint32_t options) {
  if (options & kTokTrim) TrimUnits(begin, end);
  // At least two units are required, or a lone quote would serve as both the opening and the
  // closing one. Trimming first exposes quotes that have blanks around them; trimming again cleans
  // the inside, so a quoted " a " becomes "a".
  if ((options & kTokUnquote) && end - begin >= 2 && begin[0] == U('"') && end[-1] == U('"')) {
    ++begin;
    --end;
    if (options & kTokTrim) TrimUnits(begin, end);
  }
  if ((options & kTokUnquote) && (options & kTokUndoubleQuotes)) {
    // Two double quotes inside the piece stand for one.
    piece.SetLength(int32_t(end - begin) * int32_t(sizeof(U)));
    U* out = reinterpret_cast<U*>(piece.Buffer());
    int32_t n = 0;
    for (const U* p = begin; p < end; ++p) {
      out[n++] = *p;
      // Steps over the second quote of a pair after the first was copied. Three quotes in a row
      // therefore give two.
      if (*p == U('"') && p + 1 < end && p[1] == U('"')) ++p;
    }
    piece.SetLength(n * int32_t(sizeof(U)));
    return;
  }
  piece.Assign(begin, int32_t(end - begin) * int32_t(sizeof(U)));
}

// Walks the text once, with pieceStart marking where the current piece began. Returns the number
// of pieces handed to the sink; dropped empty ones are not counted.
template <class U>
int32_t TokenizeUnits(const U* s, int32_t len, const U* delimiters, uint32_t options, String::TokenSink sink,
                      void* context) {
  int32_t pieces = 0;
  bool separated = false;
  auto emit = [&](int32_t from, int32_t to) {
    String piece;
    ApplyPieceOptions(piece, s + from, s + to, options);
    // Tested after the options were applied, so a piece that trimming or unquoting leaves empty is
    // dropped too.
    if (piece.IsEmpty() && !(options & kTokKeepEmpty)) return;
    sink(context, piece);
    ++pieces;
  };
  bool keepDelimiter = options & kTokKeepDelimiter;
  int32_t pieceStart = 0;
  bool quoted = false;
  int32_t i = 0;
  while (i < len) {
    U c = s[i];
    // Comes before the quote test, so an escaped quote does not toggle quoted. Both units stay in
    // the piece; a backslash at the very end is an ordinary unit.
    if ((options & kTokBackslash) && c == U('\\') && i + 1 < len) {
      i += 2;
      continue;
    }
    if ((options & kTokQuotes) && c == U('"')) {
      quoted = !quoted;
      ++i;
      continue;
    }
    if (quoted) {
      ++i;
      continue;
    }
    // Needs its own test because InSet never reports the zero unit as a member.
    if ((options & kTokZeroSeparates) && c == U(0)) {
      emit(pieceStart, i);
      separated = true;
      pieceStart = ++i;
      continue;
    }
    if ((options & kTokLines) && (c == U('\r') || c == U('\n'))) {
      int32_t width = 1;
      // Two different line-end units make one break, so "\r\n" separates once, while "\n\n"
      // separates twice with an empty piece between.
      if (i + 1 < len && (s[i + 1] == U('\r') || s[i + 1] == U('\n')) && s[i + 1] != c) width = 2;
      emit(pieceStart, keepDelimiter ? i + width : i);
      separated = true;
      i += width;
      pieceStart = i;
      continue;
    }
    if (ops::InSet(c, delimiters)) {
      // A doubled delimiter does not split, and both units stay in the piece: "a,,b" is one piece,
      // but "a,,,b" splits at the third comma into "a,," and "b".
      if ((options & kTokDoubledDelimiter) && i + 1 < len && s[i + 1] == c) {
        i += 2;
        continue;
      }
      emit(pieceStart, keepDelimiter ? i + 1 : i);
      separated = true;
      pieceStart = ++i;
      continue;
    }
    ++i;
  }
  // The last piece; an empty one after a trailing delimiter only when empty
  // pieces are kept.
  if (pieceStart < len || separated) emit(pieceStart, len);
  return pieces;
}

// Each piece is a fresh String made for one sink call, so its content can be moved out.
void AppendToArray(void* context, String& piece) { static_cast<Array*>(context)->Append(std::move(piece)); }

}  // namespace

int32_t String::Tokenize(TokenSink sink, void* context, const char* delimiters, uint32_t options) const {
  // A copy: the sink may change this string (or own it).
  String self(*this);
  return TokenizeUnits(self.c_str(), self.Length(), delimiters, options, sink, context);
}

int32_t String::TokenizeW(TokenSink sink, void* context, const WChar* delimiters, uint32_t options) const {
  String self(*this);
  return TokenizeUnits(self.w_str(), self.Chars(), delimiters, options, sink, context);
}

// Pieces are appended behind what the array already holds.
int32_t String::Tokenize(Array& out, const char* delimiters, uint32_t options) const {
  return Tokenize(AppendToArray, &out, delimiters, options);
}

int32_t String::TokenizeW(Array& out, const WChar* delimiters, uint32_t options) const {
  return TokenizeW(AppendToArray, &out, delimiters, options);
}

}  // namespace tv
