/*
 * Builds the crash report text, naming the library's file without its folder.
 */
#include "install/TypeLibrary.h"

#include "lib/file/PathEncoding.h"

namespace tv {

String TypeLibraryCrashSummary(const String& path) {
  String text;
  text.AppendAll("Crashed while registering TLB file ", PathFileNamePart(path).c_str(), "\r\n");
  return text;
}

}  // namespace tv
