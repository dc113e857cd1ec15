#include "payload/RegistryEntryLine.h"

#include "lib/registry/RegistryRoots.h"

namespace tv {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The field's raw text from pos up to the comma that ends it (or the end of
// the line); pos is left on that comma.
String RawField(const String& line, int32_t& pos) {
  const int32_t length = line.Length();
  const int32_t start = pos;
  if (pos < length && line.At(pos) == '"') {
    ++pos;
    while (pos < length) {
      if (line.At(pos) == '"') {
        if (pos + 1 < length && line.At(pos + 1) == '"') {
          pos += 2;
          continue;
        }
        ++pos;
        break;
      }
      ++pos;
    }
  }
  pos = line.FindChar(',', pos, kFindLengthIfAbsent);
  return line.Substring(start, pos - start);
}

String CleanField(String field) {
  field.Trim(" \t");
  if (field.Length() >= 2 && field.At(0) == '"' && field.LastChar() == '"') {
    field.Delete(0, 1);
    field.DeleteLast(1);
  }
  field.ReplaceText("\"\"", "\"");
  return field;
}

}  // namespace

uint64_t EntryUnsignedDecimal(const String& text) {
  uint64_t value = 0;
  for (int32_t pos = 0; pos < text.Length() && text.At(pos) >= '0' && text.At(pos) <= '9'; ++pos) {
    value = value * 10 + uint64_t(text.At(pos) - '0');
  }
  return value;
}

uint64_t EntrySignedDecimal(const String& text) {
  const bool sign = text.At(0) == '-' || text.At(0) == '+';
  const uint64_t magnitude = EntryUnsignedDecimal(sign ? text.Substring(1) : text);
  return text.At(0) == '-' ? uint64_t(0) - magnitude : magnitude;
}

Array RegistryEntryLines(const String& registryText) {
  Array lines;
  lines.Split(registryText, "", kTokLines);
  return lines;
}

Array SplitRegistryEntryFields(const String& line) {
  Array fields;
  const int32_t length = line.Length();
  int32_t pos = 0;
  while (true) {
    while (pos < length && IsBlank(line.At(pos))) ++pos;
    fields.Append(CleanField(RawField(line, pos)));
    if (pos >= length) break;
    ++pos;  // the comma; a comma at the very end leaves one empty field after it
  }
  return fields;
}

RegistryEntryLine ParseRegistryEntryLine(const String& line) {
  RegistryEntryLine entry;
  const Array fields = SplitRegistryEntryFields(line);
  if (fields.Count() == 1) {
    entry.kind = RegistryEntryLine::kKey;
    entry.keyPath = fields[0];
  } else if (fields.Count() == 6) {
    entry.kind = RegistryEntryLine::kValue;
    entry.keyPath = fields[0];
    entry.valueName = fields[1];
    entry.type = uint32_t(EntrySignedDecimal(fields[2]));
    entry.data = fields[3];
    entry.skip = fields[4].Equal("1");
    entry.remove = fields[5].Equal("1");
  }
  return entry;
}

bool IsAllUsersEntryPath(const String& keyPath) { return keyPath.StartsWith(kAllUsersPrefix, true); }

String AllUsersEntrySubpath(const String& keyPath) {
  if (!IsAllUsersEntryPath(keyPath)) return keyPath;
  return keyPath.Substring(int32_t(sizeof("\\HKAU\\") - 1));
}

}  // namespace tv
