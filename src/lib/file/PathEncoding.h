// Path arithmetic on the 8-bit form of paths (lib/text/WideText.h converts
// them): an 8-bit path is in the system's ANSI code page unless it starts with
// the UTF-8 path marker '|', and then the rest is UTF-8.
#pragma once

#include "lib/text/String.h"
#include "lib/text/WideText.h"

namespace tv {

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
