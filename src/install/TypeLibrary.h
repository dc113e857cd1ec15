// Type libraries (kind 8): registered after the last file through the
// system's OLE automation library, loaded at run time.
#pragma once

#include "lib/text/Array.h"
#include "lib/text/String.h"
#include "uninstall/ActionLog.h"

namespace tv {

// "Crashed while registering TLB file <file name>\r\n".
String TypeLibraryCrashSummary(const String& path);

// Windows: loads and registers every type library with its own path and no
// help folder, each logged; a crash inside one is logged and reported, and
// the next one follows.
void RegisterTypeLibraries(const Array& paths, ActionLog& actionLog);

}  // namespace tv
