#include "engine/CommandLine.h"

namespace tv {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Switch letters are matched without regard to case; only ASCII letters occur
// in them, so the code page of the rest does not matter.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiUpper(text[i]) != AsciiUpper(prefix[i])) return false;
  }
  return true;
}

bool EqualsNoCase(std::string_view text, std::string_view word) {
  return text.size() == word.size() && StartsWithNoCase(text, word);
}

// A value given as "text" loses that one pair of quotes; a value with only an
// opening or only a closing quote is kept as typed.
std::string WithoutEnclosingQuotes(std::string_view value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

// The run-after program and the batch additions sit inside one quoted atom, so
// a quote inside them is written as a backquote.
std::string QuotedCommandValue(std::string_view value) {
  if (!value.empty() && value.back() == '"') value.remove_suffix(1);
  std::string out(value);
  for (char& c : out) {
    if (c == '`') c = '"';
  }
  return out;
}

// One atom can carry several batch lines: each "~~" is a line break.
std::string WithTildeLineBreaks(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '~' && i + 1 < value.size() && value[i + 1] == '~') {
      out += "\r\n";
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view arguments) {
  std::vector<std::string> atoms;
  size_t pos = 0;
  const size_t end = arguments.size();
  while (pos < end && static_cast<int>(atoms.size()) < kMaxCommandLineAtoms) {
    while (pos < end && IsBlank(arguments[pos])) ++pos;
    std::string atom;
    while (pos < end) {
      const char c = arguments[pos];
      if (c == '"') {
        // The quoted part runs to the matching quote, or to the end when the
        // quote is never closed; the quotes stay in the atom.
        const size_t close = arguments.find('"', pos + 1);
        const size_t stop = (close == std::string_view::npos) ? end : close + 1;
        atom.append(arguments.substr(pos, stop - pos));
        pos = stop;
        continue;
      }
      ++pos;
      if (IsBlank(c)) break;
      atom += c;
    }
    if (atom.empty()) break;
    atoms.push_back(std::move(atom));
  }
  return atoms;
}

AtomResult ApplyCommandLineAtom(std::string_view atom, CommandLineValues& values) {
  if (atom.empty() || (atom.front() != '/' && atom.front() != '-')) return AtomResult::Unexpected;
  const std::string_view rest = atom.substr(1);
  if (rest.empty()) return AtomResult::Ignored;

  // The order is the order of precedence: the first match wins.
  if (EqualsNoCase(rest, "A")) {
    values.automaticMode = true;
  } else if (StartsWithNoCase(rest, "D:")) {
    values.installFolder = WithoutEnclosingQuotes(rest.substr(2));
  } else if (StartsWithNoCase(rest, "N:")) {
    values.productName = WithoutEnclosingQuotes(rest.substr(2));
  } else if (StartsWithNoCase(rest, "U")) {
    values.uninstallRequest = true;
    // The name is taken only after a colon: "/uName" asks for an uninstall
    // without naming the product.
    if (rest.size() > 1 && rest[1] == ':') values.uninstallProductName = WithoutEnclosingQuotes(rest.substr(2));
  } else if (StartsWithNoCase(rest, "R:\"")) {
    values.runAfterProgram = QuotedCommandValue(rest.substr(3));
  } else if (StartsWithNoCase(rest, "B1:\"") || StartsWithNoCase(rest, "B2:\"") || StartsWithNoCase(rest, "B3:\"")) {
    const int index = rest[1] - '1';
    values.batchAdditions[index] = WithTildeLineBreaks(QuotedCommandValue(rest.substr(4)));
  } else if (EqualsNoCase(rest, "MIN")) {
    values.minimizedStart = true;
  } else if (EqualsNoCase(rest, "Q")) {
    // Quiet runs are automatic: nobody is there to answer a page.
    values.quietMode = true;
    values.automaticMode = true;
  } else if (StartsWithNoCase(rest, "LOG:")) {
    values.logPath = WithoutEnclosingQuotes(rest.substr(4));
  } else {
    return AtomResult::Illegal;
  }
  return AtomResult::Applied;
}

std::string CommandLineRefusalReason(AtomResult result, std::string_view atom) {
  switch (result) {
    case AtomResult::Unexpected:
      return "Unexpected command line parameter:\n" + std::string(atom);
    case AtomResult::Illegal:
      return "Illegal command line atom:\n" + std::string(atom.substr(1));
    case AtomResult::Applied:
    case AtomResult::Ignored:
      break;
  }
  return {};
}

bool ApplyCommandLine(std::string_view arguments, CommandLineValues& values, std::string& reason) {
  for (const std::string& atom : SplitCommandLine(arguments)) {
    const AtomResult result = ApplyCommandLineAtom(atom, values);
    if (result == AtomResult::Unexpected || result == AtomResult::Illegal) {
      reason = CommandLineRefusalReason(result, atom);
      return false;
    }
  }
  return true;
}

void ApplyQuietAtoms(std::string_view arguments, CommandLineValues& values) {
  for (const std::string& atom : SplitCommandLine(arguments)) {
    if (atom.size() < 2 || (atom.front() != '/' && atom.front() != '-')) continue;
    const std::string_view rest = std::string_view(atom).substr(1);
    if (EqualsNoCase(rest, "Q") || StartsWithNoCase(rest, "LOG:")) ApplyCommandLineAtom(atom, values);
  }
}

std::string UsageText(std::string_view reason, std::string_view engineFileName) {
  std::string text;
  text.append(reason);
  text += "\r\n\r\nUsage:\r\n";
  text.append(engineFileName);
  text +=
      " [/a] [/b1:\"commands\"] [/b2:\"commands\"] [/b3:\"commands\"] [/d:\"dir\"] [/n:\"name\"] "
      "[/u:\"name\"] [/r:\"program\"]\r\n\r\n"
      "/a                  \tAutomatic mode.\r\n"
      "/d:\"dir\"        \tOverride installation directory.\r\n"
      "/b1:\"commands\"\tAdd commands to the end of the Pre-Installation Batch.\r\n"
      "/b2:\"commands\"\tAdd commands to the end of the Post-Installation Batch.\r\n"
      "/b3:\"commands\"\tAdd commands to the end of the Installation-Exit Batch.\r\n"
      "/n:\"name\"\tOverride product name.\r\n"
      "/u:\"name\"\tUninstall product by name.\r\n"
      "/r:\"program\"\tRun the specified program after a successful installation.";
  return text;
}

}  // namespace tv
