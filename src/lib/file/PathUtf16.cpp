/*
 * Runs the rules of PathText on UTF-16 String values: the arguments are passed as views, the WChar
 * form of the template does the work, and a text result is turned back into a String. The forms
 * with output parameters work on local text first and assign the caller's String only when the
 * rule has given a result.
 */
#include "lib/file/PathUtf16.h"

#include <string>
#include <string_view>

#include "lib/file/PathText.h"

namespace tv {
namespace {

// The view borrows the String's characters, so it must not be used after textW has changed or
// gone.
std::basic_string_view<WChar> ViewOf(const String& textW) {
  return {textW.w_str(), static_cast<size_t>(textW.Chars())};
}

String StringOf(const std::basic_string<WChar>& text) {
  return String::Wide(text.data(), static_cast<int32_t>(text.size()));
}

}  // namespace

String PathDirectoryPartW(const String& pathW) { return StringOf(path::DirectoryPart<WChar>(ViewOf(pathW))); }

String PathFileNamePartW(const String& pathW) { return StringOf(path::FileNamePart<WChar>(ViewOf(pathW))); }

String PathJoinW(const String& directoryW, const String& nameW) {
  return StringOf(path::Join<WChar>(ViewOf(directoryW), ViewOf(nameW)));
}

String PathJoinW(const String& directoryW, const WChar* nameW) {
  // A string view must not be built from a null pointer, so a null name becomes empty text and
  // Join returns the directory alone.
  return StringOf(path::Join<WChar>(ViewOf(directoryW), nameW ? nameW : TV_W("")));
}

void PathSplitW(const String& pathW, String& directoryW, String& nameW) {
  // Both parts are complete before either is assigned, so pathW may be the same object as
  // directoryW or nameW.
  std::basic_string<WChar> directory, name;
  path::Split<WChar>(ViewOf(pathW), directory, name);
  directoryW = StringOf(directory);
  nameW = StringOf(name);
}

bool PathParentW(String& pathW) {
  std::basic_string<WChar> text(ViewOf(pathW));
  if (!path::Parent<WChar>(text)) return false;
  pathW = StringOf(text);
  return true;
}

bool PathIsAbsoluteW(const String& pathW) { return path::IsAbsolute<WChar>(ViewOf(pathW)); }

bool MakeAbsolutePathW(const String& pathW, const String& baseW, String& outW) {
  std::basic_string<WChar> out;
  if (!path::MakeAbsolute<WChar>(ViewOf(pathW), ViewOf(baseW), out)) return false;
  outW = StringOf(out);
  return true;
}

}  // namespace tv
