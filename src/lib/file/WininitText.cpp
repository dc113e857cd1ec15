#include "lib/file/WininitText.h"

namespace tv {
namespace {

// The end of the "[rename]" header line, or -1. The header must stand at the
// start of a line.
int32_t RenameHeaderEnd(const String& text) {
  static const char kHeader[] = "[rename]";
  const int32_t length = static_cast<int32_t>(sizeof(kHeader) - 1);
  for (int32_t at = 0; (at = text.Find(kHeader, kFindIgnoreCase, at)) >= 0; at += length) {
    if (at == 0 || text.At(at - 1) == '\n' || text.At(at - 1) == '\r') return at + length;
  }
  return -1;
}

}  // namespace

void AddWininitRenameLine(String& iniText, const char* destination, const char* source) {
  String line;
  line.Format("\r\n%s=%s", destination, source);
  int32_t end = RenameHeaderEnd(iniText);
  if (end >= 0) {
    iniText.Insert(end, line.c_str());
    return;
  }
  if (!iniText.IsEmpty()) iniText.AppendLineBreakIfMissing();
  iniText.Append("[rename]");
  iniText.Append(line);
}

}  // namespace tv
