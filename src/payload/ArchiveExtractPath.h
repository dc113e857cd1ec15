// Where `tolvarine extract` may write a record: a path inside the chosen folder,
// derived from the record's name alone. An archive is outside input, so a name
// that could climb out of the folder, name a drive or a device, or alias another
// name once Windows normalises it, is refused rather than repaired.
#pragma once

#include <string>
#include <string_view>

namespace tv {

// The record name as a relative path with '/' separators in UTF-8 (names are
// code page 1252 text, or UTF-8 after the path marker '|'). False, with the
// reason, for a name that is not a plain relative name (RecordNameFault), or
// that holds a character Windows refuses in file names.
bool ExtractRelativePath(std::string_view recordName, std::string& relative, std::string& reason);

}  // namespace tv
