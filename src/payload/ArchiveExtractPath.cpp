#include "payload/ArchiveExtractPath.h"

#include <cctype>
#include <cstring>

#include "lib/text/CodePage.h"
#include "lib/text/String.h"

namespace tv {

namespace {

bool IsDeviceName(std::string_view component) {
  // Windows opens the device whatever extension follows: "nul.txt" is NUL.
  const std::string_view stem = component.substr(0, component.find('.'));
  std::string upper;
  for (char c : stem) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (upper == device) return true;
  if (upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
      upper[3] >= '0' && upper[3] <= '9')
    return true;
  return false;
}

std::string ToUtf8(std::string_view name) {
  const String text(name.data(), static_cast<int32_t>(name.size()));
  const String utf8 = FromUtf16(ToUtf16(text, kCodePageWindows1252), kCodePageUtf8);
  return std::string(utf8.c_str(), static_cast<size_t>(utf8.Length()));
}

}  // namespace

bool ExtractRelativePath(std::string_view recordName, std::string& relative, std::string& reason) {
  relative.clear();
  reason.clear();
  std::string_view name = recordName;
  const bool marked = !name.empty() && name.front() == '|';
  if (marked) name.remove_prefix(1);
  auto refuse = [&reason](const char* why) {
    reason = why;
    return false;
  };
  if (name.empty()) return refuse("the name is empty");
  if (name.front() == '\\' || name.front() == '/') return refuse("the name is an absolute path");
  std::string out;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view component = name.substr(start, end - start);
    if (component.empty()) return refuse("the name has an empty path component");
    if (component == "." || component == "..") return refuse("the name climbs out of the folder");
    for (unsigned char c : component) {
      if (c < 0x20) return refuse("the name holds a control character");
      if (c == ':') return refuse("the name holds a drive or stream colon");
      if (std::strchr("<>\"|?*", c) != nullptr) return refuse("the name holds a character Windows refuses");
    }
    if (component.back() == '.' || component.back() == ' ')
      return refuse("a name component ends in a dot or a blank");
    if (IsDeviceName(component)) return refuse("the name is a device name");
    if (!out.empty()) out += '/';
    out += component;
    start = end + 1;
  }
  relative = marked ? out : ToUtf8(out);
  return true;
}

}  // namespace tv
