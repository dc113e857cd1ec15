// The placeholders that every language text carries: "<product>",
// "<description>" and "<os>", replaced at each lookup.
#pragma once

#include <string>
#include <string_view>

namespace tv {

struct TextPlaceholders {
  std::wstring product;      // the product name, after the command line's override
  std::wstring description;  // the product description; the product name when it is empty
  std::wstring os;           // the name of the running Windows version
};

// Replaces every occurrence, in one pass from the left: a value that itself
// holds a placeholder is not replaced again.
std::wstring ReplaceTextPlaceholders(std::wstring_view text, const TextPlaceholders& values);

}  // namespace tv
