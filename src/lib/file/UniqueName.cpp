#include "lib/file/UniqueName.h"

#include "lib/file/PathText.h"

namespace tv {
namespace {

// The number in decimal, as std::to_wstring writes it; that one goes through the
// wide printf, which the engine has no other use for.
void AppendDecimal(std::wstring& out, int n) {
  unsigned value = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  if (n < 0) out += L'-';
  wchar_t digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<wchar_t>(L'0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) out += digits[--count];
}

}  // namespace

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
  AppendDecimal(out, n);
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
