#include "engine/TextPlaceholders.h"

namespace tv {

std::wstring ReplaceTextPlaceholders(std::wstring_view text, const TextPlaceholders& values) {
  struct Placeholder {
    std::wstring_view name;
    const std::wstring* value;
  };
  const std::wstring& description = values.description.empty() ? values.product : values.description;
  const Placeholder placeholders[] = {{L"<product>", &values.product},
                                      {L"<description>", &description},
                                      {L"<os>", &values.os}};
  std::wstring out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    bool replaced = false;
    if (text[pos] == L'<') {
      for (const Placeholder& p : placeholders) {
        if (text.substr(pos, p.name.size()) == p.name) {
          out += *p.value;
          pos += p.name.size();
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[pos++];
  }
  return out;
}

}  // namespace tv
