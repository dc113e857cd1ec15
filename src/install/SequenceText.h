// Texts of the installation sequence: language texts with their one value put
// in, without treating the text as a format (a script's text may hold any
// '%' sequence), and the start-menu folder's name.
#pragma once

#include <string>
#include <string_view>

#include "engine/TextPlaceholders.h"

namespace tv {

// The first "%s" or "%d" of text replaced by value; a text without either
// gets nothing.
std::wstring WithValue(const std::wstring& text, const std::wstring& value);

// The start-menu folder of an installation without an earlier one: the
// script's name, or the product name when the script gives none, with the
// "<product>", "<description>" and "<os>" placeholders replaced.
std::wstring NewStartMenuFolder(std::wstring_view scriptFolder, const TextPlaceholders& values);

}  // namespace tv
