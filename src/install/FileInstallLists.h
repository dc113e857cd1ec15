// What installing the file records leaves for the steps after the last one:
// shared files to count, COM servers and type libraries to register, drivers,
// shortcuts, fonts, and the set of files written in this installation.
#pragma once

#include "lib/text/Array.h"
#include "lib/text/String.h"
#include "lib/text/Vector.h"
#include "payload/Settings.h"
#include "uninstall/DeferredRenames.h"

namespace tv {

struct FileInstallLists {
  Array sharedFiles;    // target path, then the optional mark (FileInstallDecision.h)
  Array comServers;     // kind 7 targets
  Array typeLibraries;  // kind 8 targets
  Array drivers;        // kind 10 targets, once written
  Vector<ShortcutEntry> shortcuts;
  // Lower-case (A-Z only) targets written directly in this installation.
  PathSet installedSet;
  // The ProductFonts value: "\"face\" \"file\" " per font.
  String fontList;
  // Folders already known to exist, so each is asked for or created once.
  PathSet knownFolders;
};

}  // namespace tv
