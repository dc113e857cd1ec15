// Path arithmetic on UTF-16 paths held in a String (the W family), by the
// rules of PathText.h, for the code that hands paths to the W calls.
#pragma once

#include "lib/text/String.h"

namespace tv {

String PathDirectoryPartW(const String& pathW);
String PathFileNamePartW(const String& pathW);
String PathJoinW(const String& directoryW, const String& nameW);
String PathJoinW(const String& directoryW, const WChar* nameW);
void PathSplitW(const String& pathW, String& directoryW, String& nameW);
// Takes the last component away; false for a root or a single relative name.
bool PathParentW(String& pathW);
bool PathIsAbsoluteW(const String& pathW);
// False (and out untouched) where path::MakeAbsolute refuses.
bool MakeAbsolutePathW(const String& pathW, const String& baseW, String& outW);

}  // namespace tv
