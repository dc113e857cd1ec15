#include "install/SequenceText.h"

namespace tv {

std::wstring WithValue(const std::wstring& text, const std::wstring& value) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'%') continue;
    const wchar_t next = text[i + 1];
    if (next == L'%') {
      ++i;  // a literal percent sign stays as it is
      continue;
    }
    if (next == L's' || next == L'd') return text.substr(0, i) + value + text.substr(i + 2);
  }
  return text;
}

std::wstring NewStartMenuFolder(std::wstring_view scriptFolder, const TextPlaceholders& values) {
  if (scriptFolder.empty()) scriptFolder = values.product;
  return ReplaceTextPlaceholders(scriptFolder, values);
}

}  // namespace tv
