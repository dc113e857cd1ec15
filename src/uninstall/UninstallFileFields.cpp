/*
 * Turns fields into one comma-separated line and cuts such a line back into fields. JoinFields
 * flattens line breaks and then quotes each field where needed; SplitFields undoes the quoting in
 * one pass from left to right, so the quoting test must cover whatever that pass would trim or
 * cut.
 */
#include "uninstall/UninstallFileFields.h"

namespace tv {

namespace {

bool NeedsQuotes(const String& field) {
  if (field.IsEmpty()) return false;
  if (field.FindAny(",\"\t\r\n;|") >= 0) return true;
  const char first = field.At(0);
  // Without quotes, SplitFields would trim these outer spaces away.
  return first == ' ' || first == '\'' || field.LastChar() == ' ';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

String QuoteField(const String& field) {
  if (!NeedsQuotes(field)) return field;
  String quoted;
  quoted.Append('"');
  for (int32_t i = 0; i < field.Length(); ++i) {
    const char c = field.At(i);
    quoted.Append(c);
    // The field a"b becomes "a""b".
    if (c == '"') quoted.Append('"');
  }
  quoted.Append('"');
  return quoted;
}

String JoinFields(const Array& fields) {
  String line;
  for (int32_t i = 0; i < fields.Count(); ++i) {
    if (i > 0) line.Append(',');
    String field = fields[i];
    field.ReplaceChar('\r', ' ');
    field.ReplaceChar('\n', ' ');
    line.Append(QuoteField(field));
  }
  return line;
}

Array SplitFields(const String& line, int32_t most) {
  Array fields;
  const int32_t length = line.Length();
  int32_t pos = 0;
  while (true) {
    // With most = 4, a,b,c,d,e gives five entries, so a caller's test for exactly four fails.
    if (fields.Count() == most) {
      fields.Append("");  // a field beyond those asked for, not read
      break;
    }
    while (pos < length && IsBlank(line.At(pos))) ++pos;
    String field;
    if (pos < length && line.At(pos) == '"') {
      ++pos;
      // Without a closing quote the field runs to the end of the line, commas included.
      while (pos < length) {
        const char c = line.At(pos);
        if (c == '"') {
          if (pos + 1 < length && line.At(pos + 1) == '"') {
            field.Append('"');
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        field.Append(c);
        ++pos;
      }
      // Whatever follows the closing quote up to the comma stays with the field.
      const int32_t comma = line.FindChar(',', pos, kFindLengthIfAbsent);
      String rest = line.Substring(pos, comma - pos);
      rest.Trim(" \t");
      field.Append(rest);
      pos = comma;
    } else {
      const int32_t comma = line.FindChar(',', pos, kFindLengthIfAbsent);
      field = line.Substring(pos, comma - pos);
      field.Trim(" \t");
      pos = comma;
    }
    fields.Append(std::move(field));
    if (pos >= length) break;
    ++pos;  // the comma
    // A comma at the very end still opens a last, empty field: "a," gives two.
    if (pos == length) {
      fields.Append("");
      break;
    }
  }
  return fields;
}

}  // namespace tv
