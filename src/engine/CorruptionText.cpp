#include "engine/CorruptionText.h"

namespace tv {

std::wstring FormatCorruptionText(std::wstring_view authorText, int code) {
  std::wstring out;
  out.reserve(authorText.size() + 12);
  bool codePlaced = false;
  for (size_t i = 0; i < authorText.size(); ++i) {
    const wchar_t c = authorText[i];
    if (c == L'%' && i + 1 < authorText.size()) {
      const wchar_t next = authorText[i + 1];
      if (next == L'%') {
        out += L'%';
        ++i;
        continue;
      }
      if (next == L'd' && !codePlaced) {
        const std::string digits = std::to_string(code);
        out.append(digits.begin(), digits.end());
        codePlaced = true;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace tv
