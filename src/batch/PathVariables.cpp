#include "batch/PathVariables.h"

#include <cstring>
#include <vector>

#include "lib/file/PathEncoding.h"
#include "lib/text/CodePage.h"

namespace tv {

namespace {

// A text under expansion is a run of pieces: the script's own text, which
// later rows and the environment still read, and the values the rows put in,
// which nothing reads again. A folder typed as "C:\Q %OS% y" thus stays that
// folder instead of becoming "C:\Q Windows_NT y", and a value holding another
// row's name keeps it as written.
struct Piece {
  String text;
  bool isValue = false;
  bool utf8 = false;  // 8-bit form: UTF-8 (from the marked form) rather than ANSI
};
using Pieces = std::vector<Piece>;

// The two text forms for the one algorithm below: 8-bit texts are measured
// in bytes, UTF-16 texts in characters.
struct EightBitForm {
  static constexpr bool kHasMarkedForm = true;
  static int32_t Size(const String& text) { return text.Length(); }
  static int32_t NameSize(const PathVariableRow& row) { return int32_t(strlen(row.name)); }
  static int32_t Find(const String& text, const PathVariableRow& row, uint32_t options, int32_t start) {
    return text.Find(row.name, options, start);
  }
  static String Part(const String& text, int32_t start, int32_t size) { return String(text.c_str() + start, size); }
  static String Value(PathValueSource& values, PathVariable row) { return values.Value(row); }
};

struct WideForm {
  static constexpr bool kHasMarkedForm = false;
  static int32_t Size(const String& text) { return text.Chars(); }
  static int32_t NameSize(const PathVariableRow& row) { return String::Wide(row.nameW).Chars(); }
  static int32_t Find(const String& text, const PathVariableRow& row, uint32_t options, int32_t start) {
    return text.FindW(row.nameW, options, start);
  }
  static String Part(const String& text, int32_t start, int32_t size) {
    return String::Wide(text.w_str() + start, size);
  }
  static String Value(PathValueSource& values, PathVariable row) { return values.ValueW(row); }
};

uint32_t MatchOptions(const PathVariableRow& row) { return row.matchCase ? 0u : uint32_t(kFindIgnoreCase); }

template <class Form>
bool OwnTextNames(const Pieces& pieces, const PathVariableRow& row) {
  for (const Piece& piece : pieces) {
    if (!piece.isValue && Form::Find(piece.text, row, MatchOptions(row), 0) >= 0) return true;
  }
  return false;
}

// Every occurrence of the row's name in the own pieces becomes a value piece;
// the own text around it stays own text.
template <class Form>
Pieces SplitAtName(const Pieces& pieces, const PathVariableRow& row, const Piece& value) {
  Pieces out;
  const int32_t nameSize = Form::NameSize(row);
  for (const Piece& piece : pieces) {
    if (piece.isValue) {
      out.push_back(piece);
      continue;
    }
    const int32_t size = Form::Size(piece.text);
    int32_t start = 0;
    for (int32_t at; (at = Form::Find(piece.text, row, MatchOptions(row), start)) >= 0; start = at + nameSize) {
      if (at > start) out.push_back({Form::Part(piece.text, start, at - start), false, piece.utf8});
      out.push_back(value);
    }
    if (start < size) out.push_back({Form::Part(piece.text, start, size - start), false, piece.utf8});
  }
  return out;
}

// The rows in table order, each over the own text the earlier rows left.
template <class Form>
Pieces ReplaceRows(Piece text, PathValueSource& values) {
  Pieces pieces{std::move(text)};
  for (const PathVariableRow& row : kPathVariableRows) {
    if (!OwnTextNames<Form>(pieces, row)) continue;
    Piece value{Form::Value(values, row.id), true, false};
    // A marked 8-bit value is UTF-8; the marker goes in front of the result.
    if (Form::kHasMarkedForm && IsMarkedPath(value.text.c_str())) {
      value.text.DeleteFirst(1);
      value.utf8 = true;
    }
    pieces = SplitAtName<Form>(pieces, row, value);
  }
  return pieces;
}

bool HasNonAscii(const String& text) {
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (static_cast<unsigned char>(text.c_str()[i]) >= 0x80) return true;
  }
  return false;
}

// An unmarked 8-bit text (ANSI code page) as UTF-8, without a marker.
String AnsiToUtf8(const String& text) {
  if (!HasNonAscii(text)) return text;
  String wide, utf8;
  if (!ToUtf16(wide, text.c_str(), text.Length(), kCodePageAnsi)) return text;
  if (!FromUtf16(utf8, wide.w_str(), wide.Chars(), kCodePageUtf8)) return text;
  return utf8;
}

// The environment expansion of UTF-8 text goes through the UTF-16 call (the
// ANSI one would mangle it); the text stays as it was when a step fails.
void ExpandEnvironmentUtf8(String& text, PathValueSource& values) {
  String wide, wideOut, utf8;
  if (!ToUtf16(wide, text.c_str(), text.Length(), kCodePageUtf8)) return;
  if (!values.ExpandEnvironmentW(wide, wideOut)) return;
  if (!FromUtf16(utf8, wideOut.w_str(), wideOut.Chars(), kCodePageUtf8)) return;
  text.Swap(utf8);
}

}  // namespace

void ExpandPathVariables(String& text, PathValueSource& values) {
  Piece own{text, false, IsMarkedPath(text.c_str())};
  if (own.utf8) own.text.DeleteFirst(1);
  Pieces pieces = ReplaceRows<EightBitForm>(std::move(own), values);
  // One encoding for the whole result: when any piece is UTF-8, all are
  // joined as UTF-8 behind one marker, so that a folder with characters
  // outside the ANSI code page never leaves a stray marker inside a path.
  bool marked = false;
  for (const Piece& piece : pieces) marked = marked || piece.utf8;
  String result(marked ? "|" : "");
  for (Piece& piece : pieces) {
    if (marked && !piece.utf8) piece.text = AnsiToUtf8(piece.text);
    if (!piece.isValue && piece.text.Contains('%')) {
      String out;
      if (marked) {
        ExpandEnvironmentUtf8(piece.text, values);
      } else if (values.ExpandEnvironment(piece.text, out)) {
        piece.text.Swap(out);
      }
    }
    result.Append(piece.text);
  }
  text.Swap(result);
}

void ExpandPathVariablesW(String& textW, PathValueSource& values) {
  Pieces pieces = ReplaceRows<WideForm>(Piece{textW, false, false}, values);
  String result;
  for (Piece& piece : pieces) {
    if (!piece.isValue && piece.text.ContainsW(WChar('%'))) {
      String out;
      if (values.ExpandEnvironmentW(piece.text, out)) piece.text.Swap(out);
    }
    result.AppendW(piece.text.w_str(), piece.text.Chars());
  }
  textW.Swap(result);
}

}  // namespace tv
