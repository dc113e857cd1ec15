// Texts of the installation sequence: language texts with their one value put
// in, without treating the text as a format (a script's text may hold any
// '%' sequence).
#pragma once

#include <string>

namespace tv {

// The first "%s" or "%d" of text replaced by value; a text without either
// gets nothing.
std::wstring WithValue(const std::wstring& text, const std::wstring& value);

}  // namespace tv
