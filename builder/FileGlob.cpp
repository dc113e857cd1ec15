/*
 * Expands source patterns into sorted lists of files and tests relative paths against exclude
 * patterns. ExpandGlob splits a pattern into components, moves the fixed leading folders into the
 * root and lets Walk descend from there, one component per level, gathering each file with its
 * path relative to that root. MatchExclude touches no disk and compares the components of two
 * strings through MatchParts. Both use MatchComponent for the wildcards within one name, and both
 * append "*" to a trailing "**" so that it stands for the files below.
 */
#include "FileGlob.h"

#include <algorithm>
#include <system_error>

namespace tv {

namespace fs = std::filesystem;

bool HasWildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// Going through char8_t makes the path read the bytes as UTF-8 and not in the platform's narrow
// encoding, which on Windows can be another code page.
fs::path PathFromUtf8(const std::string& utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// The generic form has forward slashes on every platform, so names compare and sort alike.
std::string Utf8Name(const fs::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

bool MatchComponent(const std::string& pattern, const std::string& name) {
  // Iterative matching with one backtrack point for the last '*'.
  size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The star first takes nothing. For "a*c" and "abcc" it is then widened to "b" and to "bc"
      // by the branch below, until the last c fits.
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      // On a mismatch the latest star takes one character more and matching resumes behind it.
      // Earlier stars need no second try, as the latest one can make up for any longer choice of
      // theirs.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

std::vector<std::string> SplitComponents(const std::string& text);

// "**" takes any number of components, itself included none.
bool MatchParts(const std::vector<std::string>& pattern, size_t p, const std::vector<std::string>& path, size_t n) {
  if (p == pattern.size()) return n == path.size();
  if (pattern[p] == "**") {
    for (size_t skip = n; skip <= path.size(); ++skip) {
      if (MatchParts(pattern, p + 1, path, skip)) return true;
    }
    return false;
  }
  return n < path.size() && MatchComponent(pattern[p], path[n]) && MatchParts(pattern, p + 1, path, n + 1);
}

}  // namespace

bool MatchExclude(const std::string& pattern, const std::string& relative) {
  std::vector<std::string> parts = SplitComponents(pattern);
  const std::vector<std::string> path = SplitComponents(relative);
  if (parts.empty() || path.empty()) return false;
  if (pattern.find_first_of("/\\") == std::string::npos) return MatchComponent(parts[0], path.back());
  if (parts.back() == "**") parts.push_back("*");
  return MatchParts(parts, 0, path, 0);
}

namespace {

std::vector<std::string> SplitComponents(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

std::string JoinRelative(const std::string& prefix, const std::string& name) {
  return prefix.empty() ? name : prefix + "/" + name;
}

// The error_code form turns a failed query into false instead of an exception.
bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool IsDirectory(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Entries of a folder, sorted by name.
std::vector<fs::directory_entry> ListFolder(const fs::path& folder) {
  std::vector<fs::directory_entry> entries;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    entries.push_back(*it);
  }
  // Directory iteration has no set order; sorting makes the walk repeatable.
  std::sort(entries.begin(), entries.end(), [](const fs::directory_entry& a, const fs::directory_entry& b) {
    return Utf8Name(a.path().filename()) < Utf8Name(b.path().filename());
  });
  return entries;
}

// Handles parts[index] inside folder, while relative carries the path gathered so far. A component
// before the last must be a folder and the last one a regular file.
void Walk(const fs::path& folder, const std::string& relative, const std::vector<std::string>& parts, size_t index,
          std::vector<GlobMatch>& out) {
  if (index == parts.size()) return;
  const std::string& part = parts[index];
  const bool last = index + 1 == parts.size();
  if (part == "**") {
    // Zero folders, then each sub-folder with the "**" still in force.
    Walk(folder, relative, parts, index + 1, out);
    for (const fs::directory_entry& entry : ListFolder(folder)) {
      if (IsDirectory(entry.path())) {
        Walk(entry.path(), JoinRelative(relative, Utf8Name(entry.path().filename())), parts, index, out);
      }
    }
    return;
  }
  // A fixed component is looked up directly without listing the folder, and the relative path
  // takes the pattern's spelling of it.
  if (!HasWildcard(part)) {
    const fs::path next = folder / PathFromUtf8(part);
    if (last) {
      if (IsRegularFile(next)) out.push_back({next, JoinRelative(relative, part)});
    } else if (IsDirectory(next)) {
      Walk(next, JoinRelative(relative, part), parts, index + 1, out);
    }
    return;
  }
  for (const fs::directory_entry& entry : ListFolder(folder)) {
    const std::string name = Utf8Name(entry.path().filename());
    if (!MatchComponent(part, name)) continue;
    if (last) {
      if (IsRegularFile(entry.path())) out.push_back({entry.path(), JoinRelative(relative, name)});
    } else if (IsDirectory(entry.path())) {
      Walk(entry.path(), JoinRelative(relative, name), parts, index + 1, out);
    }
  }
}

}  // namespace

bool ExpandGlob(const fs::path& base, const std::string& pattern, std::vector<GlobMatch>& matches, std::string& error) {
  matches.clear();
  fs::path root = base;
  std::string rest = pattern;
  const fs::path asPath = PathFromUtf8(pattern);
  if (asPath.is_absolute()) {
    root = asPath.root_path();
    rest = Utf8Name(asPath.relative_path());
  }
  std::vector<std::string> parts = SplitComponents(rest);
  if (parts.empty()) {
    error = "empty source pattern";
    return false;
  }
  // A trailing "**" means every file below, at any depth.
  if (parts.back() == "**") parts.push_back("*");
  // The fixed folders before the first wildcard are not part of the records' names.
  size_t fixed = 0;
  while (fixed + 1 < parts.size() && !HasWildcard(parts[fixed])) root /= PathFromUtf8(parts[fixed++]);
  // The loop above stops before the last component, so parts[0] still exists afterwards.
  parts.erase(parts.begin(), parts.begin() + static_cast<long>(fixed));
  // Without a wildcard the pattern names one file, so it is looked up here to give a precise
  // message for a folder, a special file or a missing one.
  if (!HasWildcard(pattern)) {
    const fs::path file = root / PathFromUtf8(parts[0]);
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::directory) {
      error = Utf8Name(file) + " is a folder; give a pattern such as \"" + pattern + "/**\" for the files in it";
      return false;
    }
    if (fs::exists(status) && status.type() != fs::file_type::regular) {
      error = Utf8Name(file) + " is not a regular file (a FIFO, socket or device): only files can be packed";
      return false;
    }
    if (!fs::exists(status)) {
      error = "source file not found: " + Utf8Name(file);
      return false;
    }
    matches.push_back({file, parts[0]});
    return true;
  }
  Walk(root, "", parts, 0, matches);
  std::sort(matches.begin(), matches.end(),
            [](const GlobMatch& a, const GlobMatch& b) { return a.relative < b.relative; });
  matches.erase(std::unique(matches.begin(), matches.end(),
                            [](const GlobMatch& a, const GlobMatch& b) { return a.relative == b.relative; }),
                matches.end());
  if (matches.empty()) {
    error = "no source file matches " + Utf8Name(asPath.is_absolute() ? asPath : base / asPath);
    return false;
  }
  return true;
}

}  // namespace tv
