// The version of a file as its version resource gives it: the "FileVersion"
// text of the first translation, in the form the version rule compares.
#pragma once

#include "lib/text/String.h"

namespace tv {

// The FileVersion value under the first language and code page of
// "\VarFileInfo\Translation" (0409 and 04E4 when the resource has none),
// with commas as dots and without blanks, tabs or line ends. Empty for a
// file without a version resource or that value, or that cannot be read.
// 8-bit path form in, 8-bit (ANSI) text out. Windows only.
String FileVersionText(const String& path);

}  // namespace tv
