// Texts of the installation sequence: language texts with their one value put
// in, without treating the text as a format (a script's text may hold any
// '%' sequence), and the start-menu folder's name.
#pragma once

#include "engine/TextPlaceholders.h"
#include "lib/text/String.h"

namespace tv {

// The first "%s" or "%d" of text replaced by value (both UTF-16); a text
// without either gets nothing.
String WithValue(const String& textW, const String& valueW);

// The start-menu folder of an installation without an earlier one: the
// script's name, or the product name when the script gives none, with the
// "<product>", "<description>" and "<os>" placeholders replaced.
// UTF-16.
String NewStartMenuFolder(const String& scriptFolderW, const TextPlaceholders& values);

}  // namespace tv
