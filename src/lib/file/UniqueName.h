// Numbered unique names: "a.txt" becomes "a(2).txt" while a file of that name
// exists. Portable: whether a name is taken is asked through a callback.
#pragma once

#include <string>
#include <string_view>

namespace tv {

// The name with "(n)" before its extension. With renumber, a name that
// already ends in digits within parentheses gets those digits replaced.
std::wstring NumberedName(std::wstring_view path, int n, bool renumber);

using NameTaken = bool (*)(void* context, const std::wstring& path);
// NumberedName with n, n + 1, ... until one is not taken (at most 10,000
// tries; then the last one made).
std::wstring UniqueNumberedName(std::wstring_view path, int firstNumber, bool renumber, NameTaken taken, void* context);

}  // namespace tv
