#include "install/RegistryEntryText.h"

#include "lib/text/CodePage.h"

namespace tv {

namespace {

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
      // Blanks may group the digit pairs; they go in one pass (a search and
      // a move of the rest for each one made a long blank run quadratic).
      String bytes;
      bytes.SetLength(dataField.Length());
      int32_t kept = 0;
      for (int32_t i = 0; i < dataField.Length(); ++i) {
        const char c = dataField.At(i);
        if (c != ' ' && c != '\t') bytes.Buffer()[kept++] = c;
      }
      bytes.SetLength(kept);
      bytes.HexToBytes();  // leaves text that is not all digit pairs as it is
      return bytes;
    }
    case kEntryDword:
      return LittleEndian(EntrySignedDecimal(dataField), 4);
    case kEntryQword:
      return LittleEndian(EntryUnsignedDecimal(dataField), 8);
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
