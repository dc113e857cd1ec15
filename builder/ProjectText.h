// Text conversions between project files (UTF-8) and the script's fields
// (code page 1252 bytes, UTF-16 code units, or UTF-8 kept as is).
#pragma once

#include <string>
#include <string_view>

#include "lib/text/String.h"

namespace tv {

String WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(const String& wide);

// False when a character has no code page 1252 form.
bool CodePage1252FromUtf8(std::string_view utf8, String& out);
std::string Utf8FromCodePage1252(const String& text);

}  // namespace tv
