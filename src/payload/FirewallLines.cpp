#include "payload/FirewallLines.h"

namespace tv {

namespace {

bool AllDigits(const String& text) {
  if (text.IsEmpty()) return false;
  for (int32_t i = 0; i < text.Length(); ++i) {
    if (text.At(i) < '0' || text.At(i) > '9') return false;
  }
  return true;
}

// The leading decimal number; values beyond 32 bits stay at the largest.
uint32_t NumberOf(const String& text) {
  uint64_t value = 0;
  for (int32_t i = 0; i < text.Length() && text.At(i) >= '0' && text.At(i) <= '9'; ++i) {
    value = value * 10 + uint64_t(text.At(i) - '0');
    if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

std::vector<String> SplitFirewallLines(const String& entries) {
  std::vector<String> lines;
  const int32_t n = entries.Length();
  int32_t start = 0;
  for (int32_t i = 0; i < n; ++i) {
    const char c = entries.At(i);
    if (c != '\r' && c != '\n') continue;
    // A pair of different break characters is one line break.
    if (i + 1 < n) {
      const char next = entries.At(i + 1);
      if ((next == '\r' || next == '\n') && next != c) ++i;
    }
    lines.push_back(entries.Substring(start, i + 1 - start));
    start = i + 1;
  }
  if (start < n) lines.push_back(entries.Substring(start));
  return lines;
}

bool ParseFirewallLine(const String& line, FirewallEntry& entry) {
  // Exactly four fields: the separators are found first, so a line of any
  // other count (thousands of ";" in a damaged script) is refused without
  // being cut up.
  int32_t cuts[3] = {};
  int found = 0;
  for (int32_t at = line.FindChar(';'); at >= 0; at = line.FindChar(';', at + 1)) {
    if (found == 3) return false;
    cuts[found++] = at;
  }
  if (found != 3) return false;
  const String fields[4] = {line.Substring(0, cuts[0]), line.Substring(cuts[0] + 1, cuts[1] - cuts[0] - 1),
                            line.Substring(cuts[1] + 1, cuts[2] - cuts[1] - 1), line.Substring(cuts[2] + 1)};
  entry = FirewallEntry();
  entry.isPort = AllDigits(fields[0]);
  if (entry.isPort) {
    entry.port = NumberOf(fields[0]);
  } else {
    entry.program = fields[0];
  }
  entry.name = fields[1];
  entry.protocols = NumberOf(fields[2]);
  entry.keep = fields[3].Contains('1');
  return true;
}

}  // namespace tv
