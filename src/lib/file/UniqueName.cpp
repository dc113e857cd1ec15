#include "lib/file/UniqueName.h"

#include "lib/file/PathText.h"

namespace tv {

std::wstring NumberedName(std::wstring_view path, int n, bool renumber) {
  size_t dot = path::ExtensionPosition(path);
  std::wstring_view stem = dot == std::wstring_view::npos ? path : path.substr(0, dot);
  std::wstring_view extension = dot == std::wstring_view::npos ? std::wstring_view() : path.substr(dot);
  if (renumber && stem.size() >= 3 && stem.back() == L')') {
    size_t open = stem.size() - 1;
    while (open > 0 && stem[open - 1] >= L'0' && stem[open - 1] <= L'9') --open;
    if (open > 0 && open < stem.size() - 1 && stem[open - 1] == L'(') stem = stem.substr(0, open - 1);
  }
  std::wstring out(stem);
  out += L'(';
  out += std::to_wstring(n);
  out += L')';
  out += extension;
  return out;
}

std::wstring UniqueNumberedName(std::wstring_view path, int firstNumber, bool renumber, NameTaken taken,
                                void* context) {
  constexpr int kMaxTries = 10000;
  std::wstring name;
  for (int i = 0; i < kMaxTries; ++i) {
    name = NumberedName(path, firstNumber + i, renumber);
    if (!taken(context, name)) break;
  }
  return name;
}

}  // namespace tv
