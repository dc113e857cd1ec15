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
  std::vector<String> fields(1);
  for (int32_t i = 0; i < line.Length(); ++i) {
    if (line.At(i) == ';') {
      fields.emplace_back();
    } else {
      fields.back().Append(line.At(i));
    }
  }
  if (fields.size() != 4) return false;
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
