/*
 * Lets the plain path functions work on 8-bit paths that may carry the UTF-8 marker. Each function
 * strips the marker, calls its counterpart in the path namespace on the bare text, and puts the
 * marker back on the result. Only a join of differently marked parts has to convert any text.
 */
#include "lib/file/PathEncoding.h"

#include <string>
#include <string_view>

#include "lib/file/PathText.h"

namespace tv {
namespace {

// A path without its marker, and whether it had one.
struct Unmarked {
  bool marked;
  std::string_view text;
};
// The returned text points into the path's own buffer, so the path must stay alive and unchanged
// while it is used.
Unmarked Unmark(const String& path) {
  std::string_view all(path.c_str(), static_cast<size_t>(path.Length()));
  if (!all.empty() && all[0] == kUtf8PathMarker) return {true, all.substr(1)};
  return {false, all};
}

String Mark(bool marked, const std::string& text) {
  // An empty part gets no marker, so callers can still test it with IsEmpty: the directory part of
  // "|a.txt" is "", not "|".
  if (!marked || text.empty()) return String(text.data(), static_cast<int32_t>(text.size()));
  String out;
  out.Append(kUtf8PathMarker);
  out.Append(text.data(), static_cast<int32_t>(text.size()));
  return out;
}

// An unmarked (ANSI) part in UTF-8, for joining to a marked one.
std::string AnsiToUtf8(std::string_view text) {
  String wide;
  ToUtf16(wide, text.data(), static_cast<int32_t>(text.size()), kCodePageAnsi);
  String utf8;
  FromUtf16(utf8, wide.w_str(), wide.Chars(), kCodePageUtf8);
  return std::string(utf8.c_str(), static_cast<size_t>(utf8.Length()));
}

}  // namespace

String PathDirectoryPart(const String& path) {
  Unmarked p = Unmark(path);
  return Mark(p.marked, path::DirectoryPart(p.text));
}

String PathFileNamePart(const String& path) {
  Unmarked p = Unmark(path);
  return Mark(p.marked, path::FileNamePart(p.text));
}

String PathRemoveExtension(const String& path) {
  Unmarked p = Unmark(path);
  return Mark(p.marked, path::RemoveExtension(p.text));
}

String PathChangeExtension(const String& path, const char* extension) {
  Unmarked p = Unmark(path);
  // A null extension counts as empty, which removes the present one.
  return Mark(p.marked, path::ChangeExtension(p.text, std::string_view(extension ? extension : "")));
}

String PathJoin(const String& directory, const String& name) {
  Unmarked d = Unmark(directory);
  Unmarked n = Unmark(name);
  // Parts in the same encoding join as they are. Otherwise "C:\dir" and "|x.txt" give
  // "|C:\dir\x.txt", with the unmarked part converted first.
  if (d.marked == n.marked) return Mark(d.marked, path::Join(d.text, n.text));
  std::string dir = d.marked ? std::string(d.text) : AnsiToUtf8(d.text);
  std::string file = n.marked ? std::string(n.text) : AnsiToUtf8(n.text);
  return Mark(true, path::Join(std::string_view(dir), std::string_view(file)));
}

bool PathParent(String& path) {
  Unmarked p = Unmark(path);
  std::string text(p.text);
  // Works on a copy, so the path is unchanged when there is no parent.
  if (!path::Parent<char>(text)) return false;
  path = Mark(p.marked, text);
  return true;
}

void PathSplit(const String& path, String& directory, String& name) {
  Unmarked p = Unmark(path);
  std::string dir, file;
  path::Split<char>(p.text, dir, file);
  // Both parts are already copies here, so an output may be the same object as the path.
  directory = Mark(p.marked, dir);
  name = Mark(p.marked, file);
}

}  // namespace tv
