// The 8-bit form of paths.
//
// An 8-bit path is in the system's ANSI code page unless it starts with the
// UTF-8 path marker '|': then the rest is UTF-8. ASCII paths are stored
// unchanged; any other UTF-16 path that does not survive the asked code page
// becomes '|' and its UTF-8 text, so no character is ever lost.
#pragma once

#include "lib/text/String.h"

namespace tv {

inline constexpr char kUtf8PathMarker = '|';
// "No code page asked for": non-ASCII paths always take the UTF-8 form.
inline constexpr int kNoPathCodePage = 0;

inline bool IsMarkedPath(const char* path) { return path && path[0] == kUtf8PathMarker; }

// The UTF-16 path (a String of the UTF-16 family) of an 8-bit path.
String WidePath(const char* path);
inline String WidePath(const String& path) { return WidePath(path.c_str()); }

// The 8-bit form of a UTF-16 path of `chars` characters.
String EightBitPath(const WChar* path, int32_t chars = kWholeText, int codePage = kNoPathCodePage);
inline String EightBitPathOf(const String& widePath, int codePage = kNoPathCodePage) {
  return EightBitPath(widePath.w_str(), widePath.Chars(), codePage);
}

// Marker-keeping path arithmetic on 8-bit paths: the parts of a marked path
// are marked; joining a marked part to an unmarked one converts the unmarked
// one from ANSI to UTF-8 and marks the result.
String PathDirectoryPart(const String& path);
String PathFileNamePart(const String& path);
String PathRemoveExtension(const String& path);
String PathChangeExtension(const String& path, const char* extension);
String PathJoin(const String& directory, const String& name);
bool PathParent(String& path);
void PathSplit(const String& path, String& directory, String& name);

}  // namespace tv
