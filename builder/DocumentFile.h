// Licence and readme files as authors save them: UTF-8 with or without its
// byte-order mark, UTF-16 with its mark (either byte order), or older files in
// code page 1252. The result is the script's stored form of the text.
#pragma once

#include <string_view>

#include "lib/text/String.h"

namespace tv {

// A file without a mark is UTF-8 when its bytes are valid UTF-8, else code
// page 1252 (kept byte for byte).
String DocumentTextFromFile(std::string_view bytes);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

}  // namespace tv
