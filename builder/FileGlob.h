// Expanding the source patterns of a project's [[files]] entries.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tv {

struct GlobMatch {
  std::filesystem::path path;  // the file found
  std::string relative;        // its path below the pattern's fixed folder, UTF-8, '/' separated
};

// A pattern is a '/'-separated path relative to base (or absolute); its components may hold
// '*' (any run of characters but '/') and '?' (one character), and a component "**" matches
// any number of folders. Only regular files match; the result is sorted by relative path
// so that builds do not depend on the order in which the system lists folders.
bool ExpandGlob(const std::filesystem::path& base, const std::string& pattern, std::vector<GlobMatch>& matches,
                std::string& error);

bool HasWildcard(const std::string& text);

// Paths and names in UTF-8 whatever the system's own 8-bit code page (project files are
// UTF-8; the Win32 build's narrow paths would otherwise be taken as the ANSI code page).
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8Name(const std::filesystem::path& path);

// Whether name matches one component of a pattern ('*' and '?').
bool MatchComponent(const std::string& pattern, const std::string& name);

// Whether an exclude pattern takes out a file at relative ('/'-separated): a
// pattern without a folder separator is matched against the file's name in
// whichever folder it lies ("*.pdb"); any other against the whole relative
// path with the source patterns' rules ("tests/**", "doc/*/draft.txt").
bool MatchExclude(const std::string& pattern, const std::string& relative);

}  // namespace tv
