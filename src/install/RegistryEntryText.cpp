#include "install/RegistryEntryText.h"

#include "lib/text/Chars.h"
#include "lib/text/CodePage.h"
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

// Decimal digits from pos on, wrapping at 64 bits as the value's low bits
// are all that is kept.
uint64_t Digits(const String& text, int32_t pos) {
  uint64_t value = 0;
  for (; pos < text.Length() && text.At(pos) >= '0' && text.At(pos) <= '9'; ++pos) {
    value = value * 10 + uint64_t(text.At(pos) - '0');
  }
  return value;
}

uint64_t SignedDecimal(const String& text) {
  int32_t pos = 0;
  bool negative = false;
  if (text.At(0) == '-' || text.At(0) == '+') {
    negative = text.At(0) == '-';
    pos = 1;
  }
  const uint64_t magnitude = Digits(text, pos);
  return negative ? uint64_t(0) - magnitude : magnitude;
}

String LittleEndian(uint64_t value, int bytes) {
  String out;
  for (int i = 0; i < bytes; ++i) out.Append(char(uint8_t(value >> (8 * i))));
  return out;
}

String TerminatedWide(const String& textW) {
  String out = textW;
  out.AppendW(WChar(0));
  return out;
}

}  // namespace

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
    entry.type = uint32_t(SignedDecimal(fields[2]));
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

String RegistryEntryBytes(uint32_t type, const String& dataField, EntryExpander expand) {
  switch (type) {
    case kEntryString: {
      String textW = ToUtf16(dataField, kCodePageWindows1252);
      if (expand) textW = expand(textW);
      return TerminatedWide(textW);
    }
    case kEntryExpandString:
      return TerminatedWide(ToUtf16(dataField, kCodePageWindows1252));
    case kEntryBinary: {
      String bytes = dataField;
      bytes.ReplaceText(" ", "");
      bytes.ReplaceText("\t", "");
      bytes.HexToBytes();  // leaves text that is not all digit pairs as it is
      return bytes;
    }
    case kEntryDword:
      return LittleEndian(SignedDecimal(dataField), 4);
    case kEntryQword:
      return LittleEndian(Digits(dataField, 0), 8);
    default:
      return String();
  }
}

String IllegalEntryText(const String& line) {
  String text("Illegal registry entry: ");
  text += line;
  text += "\r\n";
  return text;
}

String KeyCreationFailedText(const String& keyPathField) {
  String text("Failed to create registry key: ");
  text += keyPathField;
  text += "\r\n";
  return text;
}

String ValueWriteFailedText(const String& valueNameField, const String& errorText) {
  String text("Failed to create registry value \"");
  text += valueNameField;
  text += "\": ";
  text += errorText;
  text += "\r\n";
  return text;
}

}  // namespace tv
