/*
 * Builds names by cutting the path into stem and extension and putting a number in parentheses
 * between them. UniqueNumberedName counts upwards and asks the callback about each candidate, so
 * the caller decides what "taken" means. Nothing is created or reserved here.
 */
#include "lib/file/UniqueName.h"

#include <string_view>

#include "lib/file/PathText.h"

namespace tv {
namespace {

// The number in decimal, without the wide printf, which the engine has no
// other use for.
void AppendDecimal(String& out, int n) {
  // Negating in unsigned arithmetic also works for the smallest int, which has no positive
  // counterpart. Ten digits are enough for any 32-bit value.
  unsigned value = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
  if (n < 0) out.AppendW('-');
  WChar digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<WChar>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) out.AppendW(digits[--count]);
}

}  // namespace

String NumberedName(const String& pathW, int n, bool renumber) {
  const std::basic_string_view<WChar> path(pathW.w_str(), static_cast<size_t>(pathW.Chars()));
  const size_t dot = path::ExtensionPosition<WChar>(path);
  std::basic_string_view<WChar> stem = dot == path.npos ? path : path.substr(0, dot);
  const std::basic_string_view<WChar> extension = dot == path.npos ? path.substr(path.size()) : path.substr(dot);
  if (renumber && stem.size() >= 3 && stem.back() == ')') {
    size_t open = stem.size() - 1;
    while (open > 0 && stem[open - 1] >= '0' && stem[open - 1] <= '9') --open;
    // For "a(12).txt" the stem is "a(12)" and open stops at 2, so the stem is cut to "a" and
    // number 5 gives "a(5).txt". Without digits nothing is cut: "a().txt" becomes "a()(5).txt".
    if (open > 0 && open < stem.size() - 1 && stem[open - 1] == '(') stem = stem.substr(0, open - 1);
  }
  String out = String::Wide(stem.data(), static_cast<int32_t>(stem.size()));
  out.AppendW('(');
  AppendDecimal(out, n);
  out.AppendW(')');
  out.AppendW(extension.data(), static_cast<int32_t>(extension.size()));
  return out;
}

String UniqueNumberedName(const String& pathW, int firstNumber, bool renumber, NameTaken taken, void* context) {
  constexpr int kMaxTries = 10000;
  String name;
  for (int i = 0; i < kMaxTries; ++i) {
    name = NumberedName(pathW, firstNumber + i, renumber);
    if (!taken(context, name)) break;
  }
  return name;
}

}  // namespace tv
