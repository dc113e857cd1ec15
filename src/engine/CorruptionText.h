// The corruption report's text when the language table gives one (text 13).
#pragma once

#include <string>
#include <string_view>

namespace tv {

// Puts the code where the author's text has its first "%d"; "%%" stands for
// one '%'. Nothing else of the text is read as a format: it comes from the
// payload, which is exactly what is in doubt when this text is shown.
std::wstring FormatCorruptionText(std::wstring_view authorText, int code);

}  // namespace tv
