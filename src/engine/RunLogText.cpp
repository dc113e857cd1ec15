#include "engine/RunLogText.h"

#include "lib/text/Chars.h"
#include "lib/text/FormatInto.h"

namespace tv {

namespace {

constexpr char kContinuationIndent[] = "             ";  // under the text after "hh:mm:ss.mmm "

bool CannotBeInFileName(unsigned char c) { return IsReservedInFileName(c) || c == 0x7F; }

}  // namespace

std::string RunLogEntry(const LogStamp& time, std::string_view utf8Text) {
  char prefix[32];
  FormatInto(prefix, sizeof prefix, "%02d:%02d:%02d.%03d ", time.hour, time.minute, time.second, time.millisecond);
  std::string entry = prefix;
  // Trailing line breaks of the text would leave empty entries.
  while (!utf8Text.empty() && (utf8Text.back() == '\n' || utf8Text.back() == '\r')) utf8Text.remove_suffix(1);
  for (size_t i = 0; i < utf8Text.size(); ++i) {
    const char c = utf8Text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < utf8Text.size() && utf8Text[i + 1] == '\n') ++i;
      entry += "\r\n";
      entry += kContinuationIndent;
    } else {
      entry += c;
    }
  }
  entry += "\r\n";
  return entry;
}

std::string DefaultRunLogName(std::string_view product, const LogStamp& time) {
  std::string name;
  for (char c : product) name += CannotBeInFileName(static_cast<unsigned char>(c)) ? '_' : c;
  // A name that ends in dots or blanks loses them on Windows.
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  if (name.empty()) name = "Tolvarine";
  char stamp[48];
  FormatInto(stamp, sizeof stamp, " Setup %04d-%02d-%02d %02d-%02d-%02d.log", time.year, time.month, time.day,
             time.hour, time.minute, time.second);
  return name + stamp;
}

}  // namespace tv
