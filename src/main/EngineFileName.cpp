/*
 * Splits a command line into the program's file name and its arguments. The two functions scan the
 * line separately and by different rules: the name ends at the closing quote, while the argument
 * cut toggles at every quote and goes on to the next blank outside them.
 */
#include "main/EngineFileName.h"

namespace tv {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

std::wstring_view Trimmed(std::wstring_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool HasExtension(std::wstring_view path) {
  const size_t dot = path.find_last_of(L'.');
  if (dot == std::wstring_view::npos) return false;
  // Only a dot after the last separator counts: C:\v1.2\setup has no extension.
  const size_t separator = path.find_last_of(L"\\/:");
  return separator == std::wstring_view::npos || dot > separator;
}

}  // namespace

std::wstring EngineFileNameFromCommandLine(std::wstring_view fullCommandLine, std::wstring_view moduleFileName) {
  const std::wstring_view line = Trimmed(fullCommandLine);
  std::wstring name;
  if (line.empty()) {
    name = moduleFileName;
  } else if (line.front() == L'"') {
    const size_t close = line.find(L'"', 1);
    // The text starts at index 1, so its length is close - 1: for "a.exe" the closing quote is at
    // 6 and 5 characters are taken. Without a closing quote the rest of the line is the name.
    name = line.substr(1, close == std::wstring_view::npos ? std::wstring_view::npos : close - 1);
  } else {
    size_t stop = 0;
    while (stop < line.size() && !IsBlank(line[stop])) ++stop;
    name = line.substr(0, stop);
  }
  if (!name.empty() && !HasExtension(name)) name += L".EXE";
  return name;
}

std::wstring_view CommandLineArguments(std::wstring_view fullCommandLine) {
  // The cut the start-up code makes before WinMain: quotes toggle, and the
  // name ends at the first control character or blank outside them.
  size_t at = 0;
  bool quoted = false;
  while (at < fullCommandLine.size() && (fullCommandLine[at] > L' ' || quoted)) {
    if (fullCommandLine[at] == L'"') quoted = !quoted;
    ++at;
  }
  while (at < fullCommandLine.size() && fullCommandLine[at] <= L' ') ++at;
  // The result is a view into the caller's text, which must outlive it.
  return fullCommandLine.substr(at);
}

std::wstring WithoutFolder(std::wstring_view path) {
  const size_t separator = path.find_last_of(L"\\/:");
  return std::wstring(separator == std::wstring_view::npos ? path : path.substr(separator + 1));
}

}  // namespace tv
