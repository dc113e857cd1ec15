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
  // Folders this installation created while writing its files. Such a
  // folder holds only what the run wrote there, which installedSet names: a
  // plain target (PlainTargetPath) in one that the set lacks is missing, and
  // the system need not be asked. A step that may write elsewhere (a package,
  // a font, an applet, a replacement at restart) or a target that is not
  // plain empties it.
  PathSet createdFolders;
};

}  // namespace tv
