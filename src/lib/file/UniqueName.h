// Numbered unique names: "a.txt" becomes "a(2).txt" while a file of that name
// exists. Portable: whether a name is taken is asked through a callback.
#pragma once

#include "lib/text/String.h"

namespace tv {

// The UTF-16 name with "(n)" before its extension. With renumber, a name that
// already ends in digits within parentheses gets those digits replaced.
String NumberedName(const String& pathW, int n, bool renumber);

using NameTaken = bool (*)(void* context, const String& pathW);
// NumberedName with n, n + 1, ... until one is not taken (at most 10,000
// tries; then the last one made).
String UniqueNumberedName(const String& pathW, int firstNumber, bool renumber, NameTaken taken, void* context);

}  // namespace tv
