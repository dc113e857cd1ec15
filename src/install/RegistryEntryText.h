// The author's registry entry lines as the installation writes them: the
// bytes of the value a six-field line writes and the failure texts. The line
// itself is read by the parser the uninstaller shares
// (payload/RegistryEntryLine.h). Portable; the writing is in
// RegistryEntries_win.cpp.
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "payload/RegistryEntryLine.h"

namespace tv {

// Expands %Variables% in a UTF-16 text.
using EntryExpander = String (*)(const String& textW);

// The bytes a value of the type gets from the data field:
// - string: the text (code page 1252) in UTF-16 with %Variables% expanded by
//   expand (none when null), with its terminating zero;
// - expandable string: the same without expansion;
// - binary: hex digit pairs once every blank is removed, or else the bytes
//   of that text as they are;
// - double word: the low 32 bits of a decimal with optional sign;
// - quad word: an unsigned decimal, 8 bytes;
// - any other type: no bytes.
// The numbers stop at the first character that is not a digit.
String RegistryEntryBytes(uint32_t type, const String& dataField, EntryExpander expand);

// The failure summary texts of the lines.
String IllegalEntryText(const String& line);
String KeyCreationFailedText(const String& keyPathField);
String ValueWriteFailedText(const String& valueNameField, const String& errorText);

}  // namespace tv
