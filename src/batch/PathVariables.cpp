#include "batch/PathVariables.h"

#include "lib/file/PathEncoding.h"
#include "lib/text/CodePage.h"

namespace tv {


namespace {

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

// Brings text and value into one encoding before the value is inserted.
void JoinEncodings(String& text, String& value) {
  bool textMarked = IsMarkedPath(text.c_str());
  bool valueMarked = IsMarkedPath(value.c_str());
  if (valueMarked) {
    value.DeleteFirst(1);
    if (!textMarked) {
      String marked("|");
      marked.Append(AnsiToUtf8(text));
      text.Swap(marked);
    }
  } else if (textMarked) {
    value = AnsiToUtf8(value);
  }
}

void ExpandEnvironment8(String& text, PathValueSource& values) {
  if (!text.Contains('%')) return;  // nothing the environment could replace
  String out;
  if (!IsMarkedPath(text.c_str())) {
    if (values.ExpandEnvironment(text, out)) text.Swap(out);
    return;
  }
  // A marked text is UTF-8: the ANSI expansion would mangle it, so it goes
  // through the UTF-16 expansion and comes back marked.
  String wide;
  if (!ToUtf16(wide, text.c_str() + 1, text.Length() - 1, kCodePageUtf8)) return;
  String wideOut, utf8;
  if (!values.ExpandEnvironmentW(wide, wideOut)) return;
  if (!FromUtf16(utf8, wideOut.w_str(), wideOut.Chars(), kCodePageUtf8)) return;
  String marked("|");
  marked.Append(utf8);
  text.Swap(marked);
}

}  // namespace

void ExpandPathVariables(String& text, PathValueSource& values) {
  for (const PathVariableRow& row : kPathVariableRows) {
    uint32_t options = row.matchCase ? 0u : uint32_t(kFindIgnoreCase);
    if (text.Find(row.name, options) < 0) continue;
    String value = values.Value(row.id);
    JoinEncodings(text, value);
    text.ReplaceText(row.name, value.c_str(), options);
  }
  ExpandEnvironment8(text, values);
}

void ExpandPathVariablesW(String& textW, PathValueSource& values) {
  for (const PathVariableRow& row : kPathVariableRows) {
    uint32_t options = row.matchCase ? 0u : uint32_t(kFindIgnoreCase);
    if (textW.FindW(row.nameW, options) < 0) continue;
    String value = values.ValueW(row.id);
    textW.ReplaceTextW(row.nameW, value.w_str(), options);
  }
  if (!textW.ContainsW(WChar('%'))) return;
  String out;
  if (values.ExpandEnvironmentW(textW, out)) textW.Swap(out);
}

}  // namespace tv
