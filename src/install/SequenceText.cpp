#include "install/SequenceText.h"

#include "wizard/PageRules.h"

namespace tv {

std::wstring WithValue(const std::wstring& text, const std::wstring& value) { return FillTextValues(text, {value}); }

std::wstring NewStartMenuFolder(std::wstring_view scriptFolder, const TextPlaceholders& values) {
  if (scriptFolder.empty()) scriptFolder = values.product;
  return ReplaceTextPlaceholders(scriptFolder, values);
}

}  // namespace tv
