#include "payload/RegistryEntryLine.h"

#include <utility>

#include "lib/registry/RegistryRoots.h"

namespace tv {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One field from pos up to the comma that ends it (or the end of the line);
// pos is left on that comma. The field is the raw text trimmed of blanks at
// both ends, without one pair of enclosing double quotes and with every
// doubled quote made one, copied out once: lines are read for every entry at
// installation and again at uninstallation.
String FieldAt(const String& line, int32_t& pos) {
  const char* text = line.c_str();
  const int32_t length = line.Length();
  int32_t start = pos;
  if (pos < length && text[pos] == '"') {
    ++pos;
    while (pos < length) {
      if (text[pos] == '"') {
        if (pos + 1 < length && text[pos + 1] == '"') {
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
  int32_t end = pos;
  while (start < end && IsBlank(text[start])) ++start;
  while (end > start && IsBlank(text[end - 1])) --end;
  if (end - start >= 2 && text[start] == '"' && text[end - 1] == '"') {
    ++start;
    --end;
  }
  String field;
  field.SetLength(end - start);
  char* out = field.Buffer();
  int32_t kept = 0;
  for (int32_t at = start; at < end; ++at) {
    out[kept++] = text[at];
    if (text[at] == '"' && at + 1 < end && text[at + 1] == '"') ++at;
  }
  field.SetLength(kept);
  return field;
}

uint64_t UnsignedDecimalFrom(const String& text, int32_t pos) {
  uint64_t value = 0;
  for (; pos < text.Length() && text.At(pos) >= '0' && text.At(pos) <= '9'; ++pos) {
    value = value * 10 + uint64_t(text.At(pos) - '0');
  }
  return value;
}

}  // namespace

uint64_t EntryUnsignedDecimal(const String& text) { return UnsignedDecimalFrom(text, 0); }

uint64_t EntrySignedDecimal(const String& text) {
  const bool sign = text.At(0) == '-' || text.At(0) == '+';
  const uint64_t magnitude = UnsignedDecimalFrom(text, sign ? 1 : 0);
  return text.At(0) == '-' ? uint64_t(0) - magnitude : magnitude;
}

Array RegistryEntryLines(const String& registryText) {
  Array lines;
  lines.Split(registryText, "", kTokLines);
  return lines;
}

Array SplitRegistryEntryFields(const String& line, int32_t most) {
  Array fields;
  const int32_t length = line.Length();
  int32_t pos = 0;
  while (true) {
    if (fields.Count() == most) {
      fields.Append("");  // a field beyond those asked for, not read
      break;
    }
    while (pos < length && IsBlank(line.At(pos))) ++pos;
    fields.Append(FieldAt(line, pos));
    if (pos >= length) break;
    ++pos;  // the comma; a comma at the very end leaves one empty field after it
  }
  return fields;
}

RegistryEntryLine ParseRegistryEntryLine(const String& line) {
  RegistryEntryLine entry;
  // A key (one field) or a value (six): more than six are not cut up.
  Array fields = SplitRegistryEntryFields(line, 6);
  if (fields.Count() == 1) {
    entry.kind = RegistryEntryLine::kKey;
    entry.keyPath = std::move(fields[0]);
  } else if (fields.Count() == 6) {
    entry.kind = RegistryEntryLine::kValue;
    entry.keyPath = std::move(fields[0]);
    entry.valueName = std::move(fields[1]);
    entry.type = uint32_t(EntrySignedDecimal(fields[2]));
    entry.data = std::move(fields[3]);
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
