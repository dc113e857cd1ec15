// Record texts between the project file (UTF-8) and the archive (code page 1252, the
// engine's 8-bit texts; shortcut names of kinds 0 and 5 stay UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

// False when a character has no code page 1252 form.
bool Cp1252FromUtf8(std::string_view utf8, std::string& out);
std::string Utf8FromCp1252(std::string_view text);

// An 8-bit text as one line of plain ASCII for a message: '"' and '\\' get a
// backslash, CR, LF and tab their C escapes, every other byte outside
// printable ASCII becomes \xNN, so a name shows exactly what is stored.
std::string PrintableText(std::string_view text);

// Appends the C escape of '"', '\\', CR, LF or tab and says so; any other
// character is left to the caller.
bool AppendCEscape(std::string& out, char c);

// Whether the label of a record of this kind is kept in UTF-8 (a shortcut name).
inline bool LabelIsUtf8(int32_t kind) { return kind == 0 || kind == 5; }

}  // namespace tv
