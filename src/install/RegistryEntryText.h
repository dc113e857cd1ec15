// The author's registry entry lines: one line of the script's second
// registry text taken apart into its fields, and the bytes of the value a
// six-field line writes. Portable; the writing is in RegistryEntries_win.cpp.
#pragma once

#include <cstdint>

#include "lib/text/Array.h"
#include "lib/text/String.h"

namespace tv {

// The lines of the registry text (CR, LF, CR LF each end one); empty lines
// are left out, as they ask for nothing.
Array RegistryEntryLines(const String& registryText);

// Splits one line at its commas. Blanks (spaces, tabs) before a field are
// skipped; a field that begins with a double quote runs to its closing quote
// (a doubled quote does not close it), so it can hold commas, and on to the
// next comma. Each field is then trimmed of blanks at both ends, loses one
// pair of enclosing double quotes and has every doubled quote made one.
Array SplitRegistryEntryFields(const String& line);

struct RegistryEntryLine {
  enum Kind {
    kKey,      // one field: the key is created (and removed when empty at uninstallation)
    kValue,    // six fields
    kIllegal,  // any other number of fields
  } kind = kIllegal;
  String keyPath;    // UTF-8, as written
  String valueName;  // UTF-8; empty for the key's default value
  uint32_t type = 0;
  String data;       // the data field as written
  bool skip = false;    // not written at installation
  bool remove = false;  // deleted by the uninstaller
};
RegistryEntryLine ParseRegistryEntryLine(const String& line);

// The key path names the all-users pseudo root \HKAU\ (without regard to
// case); the rest of the path, after it, is applied in every user's hive.
bool IsAllUsersEntryPath(const String& keyPath);
String AllUsersEntrySubpath(const String& keyPath);

// Registry value types the data field is read for.
inline constexpr uint32_t kEntryString = 1;
inline constexpr uint32_t kEntryExpandString = 2;
inline constexpr uint32_t kEntryBinary = 3;
inline constexpr uint32_t kEntryDword = 4;
inline constexpr uint32_t kEntryQword = 11;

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
