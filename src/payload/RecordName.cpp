#include "payload/RecordName.h"

#include <array>

namespace tv {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsUpper(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (Upper(text[i]) != upper[i]) return false;
  return true;
}

// The digit of COM1 to COM9 and LPT1 to LPT9: Windows also takes the superscript
// digits one to three, in code page 1252 and, after the path marker, in UTF-8.
bool IsPortDigit(std::string_view digit) {
  if (digit.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(digit[0]);
    return (c >= '0' && c <= '9') || c == 0xB9 || c == 0xB2 || c == 0xB3;
  }
  return digit == "\xC2\xB9" || digit == "\xC2\xB2" || digit == "\xC2\xB3";
}

// Windows opens the device whatever extension follows ("NUL.txt" is NUL), and
// drops the blanks before that extension ("NUL .txt" as well).
bool IsDeviceName(std::string_view component) {
  std::string_view stem = component.substr(0, component.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (std::string_view device : kDevices)
    if (EqualsUpper(stem, device)) return true;
  if (stem.size() < 4) return false;
  const std::string_view port = stem.substr(0, 3);
  return (EqualsUpper(port, "COM") || EqualsUpper(port, "LPT")) && IsPortDigit(stem.substr(3));
}

const char* ComponentFault(std::string_view component) {
  if (component.empty()) return "the name has an empty path component";
  if (component == "." || component == "..") return "the name climbs out of the folder";
  for (const char c : component) {
    if (static_cast<unsigned char>(c) < 0x20) return "the name holds a control character";
    if (c == ':') return "the name holds a drive or stream colon";
  }
  if (component.back() == '.' || component.back() == ' ') return "a name component ends in a dot or a blank";
  if (IsDeviceName(component)) return "the name is a device name";
  return nullptr;
}

}  // namespace

const char* RecordNameFault(std::string_view name) {
  if (!name.empty() && name.front() == '|') name.remove_prefix(1);
  if (name.empty()) return "the name is empty";
  if (name.front() == '\\' || name.front() == '/') return "the name is an absolute path";
  size_t start = 0;
  for (;;) {
    const size_t end = name.find_first_of("\\/", start);
    const std::string_view component = name.substr(start, end == std::string_view::npos ? end : end - start);
    if (const char* fault = ComponentFault(component)) return fault;
    if (end == std::string_view::npos) return nullptr;
    start = end + 1;
  }
}

}  // namespace tv
