// The placeholders that every language text carries: "<product>",
// "<description>" and "<os>", replaced at each lookup.
#pragma once

#include "lib/text/String.h"

namespace tv {

// UTF-16 Strings, as the texts they go into.
struct TextPlaceholders {
  String product;      // the product name, after the command line's override
  String description;  // the product description; the product name when it is empty
  String os;           // the name of the running Windows version
};

// Replaces every occurrence in a UTF-16 text, in one pass from the left: a
// value that itself holds a placeholder is not replaced again.
String ReplaceTextPlaceholders(const String& textW, const TextPlaceholders& values);

}  // namespace tv
