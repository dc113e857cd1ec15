// Whether a file record's name is safe to join to a folder. A name is a relative
// path whose final component is the file's name; the archive is outside input, so
// every component must be a plain name that Windows takes as written: nothing that
// climbs out ("..", "."), starts elsewhere (a root, a drive, a UNC path), names a
// stream, opens a device, or changes once Windows drops trailing dots and blanks.
#pragma once

#include <string_view>

namespace tv {

// nullptr for a plain relative name, else why it is not one. The name is code page
// 1252 text, or UTF-8 after the path marker '|'; '\\' and '/' both separate
// components.
const char* RecordNameFault(std::string_view name);

}  // namespace tv
