// Licence and readme texts as the script stores them. Code page 1252 holds
// most of them byte for byte; a text with a character outside it is stored as
// UTF-8 after the UTF-8 byte-order mark, which no code page 1252 document
// begins with. Kept for the uninstaller as "readme.txt" or "eula.txt", either
// form opens correctly in a text editor.
#pragma once

#include "lib/text/String.h"

namespace tv {

inline constexpr char kUtf8DocumentMark[] = "\xEF\xBB\xBF";
inline constexpr int32_t kUtf8DocumentMarkBytes = 3;

// The text as UTF-16 (a String of the W family) from its stored form.
String DocumentTextUtf16(const String& stored);

// The stored form of a UTF-16 text: code page 1252 when every character has
// a code page 1252 form, else the mark and UTF-8.
String StoredDocumentText(const String& textW);

}  // namespace tv
