#include "payload/ArchiveExtractPath.h"

#include "lib/text/CodePage.h"
#include "lib/text/String.h"
#include "payload/RecordName.h"

namespace tv {

namespace {

std::string ToUtf8(std::string_view name) {
  const String text(name.data(), static_cast<int32_t>(name.size()));
  const String utf8 = FromUtf16(ToUtf16(text, kCodePageWindows1252), kCodePageUtf8);
  return std::string(utf8.c_str(), static_cast<size_t>(utf8.Length()));
}

}  // namespace

bool ExtractRelativePath(std::string_view recordName, std::string& relative, std::string& reason) {
  relative.clear();
  reason.clear();
  if (const char* fault = RecordNameFault(recordName)) {
    reason = fault;
    return false;
  }
  std::string_view name = recordName;
  const bool marked = name.front() == '|';
  if (marked) name.remove_prefix(1);
  // The folder may lie on any system: characters Windows refuses in file names
  // are refused here too, so an extracted tree means the same everywhere.
  if (name.find_first_of("<>\"|?*") != std::string_view::npos) {
    reason = "the name holds a character Windows refuses";
    return false;
  }
  std::string out(name);
  for (char& c : out)
    if (c == '\\') c = '/';
  relative = marked ? out : ToUtf8(out);
  return true;
}

}  // namespace tv
