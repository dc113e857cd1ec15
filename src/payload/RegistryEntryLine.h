// The author's registry entry lines (the script's second registry text, kept
// as [Registry2] in Uninstall.DAT): one line taken apart into its fields.
// The installation writes what a line asks for and the uninstaller removes
// it again, and the builder checks a line before it is packed, so all three
// read a line through this one parser. Portable.
#pragma once

#include <cstdint>

#include "lib/text/Array.h"
#include "lib/text/String.h"

namespace tv {

// Registry value types the data field is read for.
inline constexpr uint32_t kEntryString = 1;
inline constexpr uint32_t kEntryExpandString = 2;
inline constexpr uint32_t kEntryBinary = 3;
inline constexpr uint32_t kEntryDword = 4;
inline constexpr uint32_t kEntryQword = 11;

// The lines of the registry text (CR, LF, CR LF each end one); empty lines
// are left out, as they ask for nothing.
Array RegistryEntryLines(const String& registryText);

// Splits one line at its commas. Blanks (spaces, tabs) before a field are
// skipped; a field that begins with a double quote runs to its closing quote
// (a doubled quote does not close it), so it can hold commas, and on to the
// next comma. Each field is then trimmed of blanks at both ends, loses one
// pair of enclosing double quotes and has every doubled quote made one. At
// most `most` fields are cut: a line with more gives one entry beyond them,
// left empty, so a reader that wants a known count refuses a line of
// thousands of commas without cutting it up.
Array SplitRegistryEntryFields(const String& line, int32_t most = INT32_MAX);

struct RegistryEntryLine {
  enum Kind {
    kKey,      // one field: the key is created (and removed when empty at uninstallation)
    kValue,    // six fields
    kIllegal,  // any other number of fields
  } kind = kIllegal;
  String keyPath;    // UTF-8, as written
  String valueName;  // UTF-8; empty for the key's default value
  uint32_t type = 0;
  String data;          // the data field as written
  bool skip = false;    // not written at installation
  bool remove = false;  // deleted by the uninstaller
};
RegistryEntryLine ParseRegistryEntryLine(const String& line);

// The numbers of a line's fields: decimal digits up to the first character
// that is not one, wrapping at 64 bits as only a value's low bits are kept;
// the signed form takes one leading "-" or "+".
uint64_t EntryUnsignedDecimal(const String& text);
uint64_t EntrySignedDecimal(const String& text);

// The key path names the all-users pseudo root \HKAU\ (without regard to
// case); the rest of the path, after it, is applied in every user's hive.
bool IsAllUsersEntryPath(const String& keyPath);
String AllUsersEntrySubpath(const String& keyPath);

}  // namespace tv
