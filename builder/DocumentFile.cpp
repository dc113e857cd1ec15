/*
 * Turns the bytes of a text file into the stored form of a document, choosing the encoding from
 * the bytes alone. DocumentTextFromFile looks for a byte-order mark first and falls back on
 * IsValidUtf8 for files without one. The Unicode forms become UTF-16 and pass through
 * StoredDocumentText, while code page 1252 bytes are taken over unchanged.
 */
#include "DocumentFile.h"

#include <cstdint>

#include "ProjectText.h"
#include "payload/DocumentText.h"

namespace tv {

namespace {

bool StartsWith(std::string_view bytes, std::string_view mark) { return bytes.substr(0, mark.size()) == mark; }

// UTF-16 bytes in the given order as a String of the W family.
String Utf16FromBytes(std::string_view bytes, bool bigEndian) {
  String textW;
  // The division drops an odd last byte, which cannot form a unit.
  const size_t units = bytes.size() / 2;
  if (units == 0) return textW;
  textW.SetLength(static_cast<int32_t>(units * 2));
  auto* out = reinterpret_cast<unsigned char*>(textW.Buffer());
  for (size_t i = 0; i < units; ++i) {
    const auto a = static_cast<unsigned char>(bytes[2 * i]);
    const auto b = static_cast<unsigned char>(bytes[2 * i + 1]);
    // The String's units are little-endian, as the engine's system calls take them.
    out[2 * i] = bigEndian ? b : a;
    out[2 * i + 1] = bigEndian ? a : b;
  }
  return textW;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    int follow = 0;
    uint32_t code = 0;
    // The smallest code point that needs this sequence length; a lower result is an overlong form.
    // C0 AF would give 2F, below 80, and is refused.
    uint32_t least = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      follow = 1, code = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      follow = 2, code = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      follow = 3, code = c & 0x07, least = 0x10000;
    } else {
      return false;
    }
    // The sequence's last byte would lie at i + follow, so a sequence cut off by the end is
    // invalid.
    if (i + static_cast<size_t>(follow) >= bytes.size()) return false;
    for (int k = 1; k <= follow; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<size_t>(follow) + 1;
  }
  return true;
}

String DocumentTextFromFile(std::string_view bytes) {
  if (StartsWith(bytes, "\xFF\xFE")) return StoredDocumentText(Utf16FromBytes(bytes.substr(2), false));
  if (StartsWith(bytes, "\xFE\xFF")) return StoredDocumentText(Utf16FromBytes(bytes.substr(2), true));
  if (StartsWith(bytes, kUtf8DocumentMark)) return StoredDocumentText(WideFromUtf8(bytes.substr(3)));
  // Plain ASCII and an empty file pass this test too. An accented e in code page 1252 is E9, which
  // opens a three-byte sequence, so an ordinary letter after it fails the test and the bytes are
  // kept below.
  if (IsValidUtf8(bytes)) return StoredDocumentText(WideFromUtf8(bytes));
  String stored;
  stored.Assign(bytes.data(), static_cast<int32_t>(bytes.size()));
  return stored;
}

}  // namespace tv
