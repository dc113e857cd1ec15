// Shell links (.lnk files) written and read through the shell's link object,
// and the folders the system keeps them in. Windows only; COM must be
// initialised on the calling thread (the engine does so at start).
#pragma once

#include <cstdint>

#include "install/ShortcutsPlan.h"
#include "lib/text/String.h"

namespace tv {

// Writes a link at pathW (UTF-16 throughout): the target, the icon (the
// target's own when empty, index 0), the arguments and the working folder
// when not empty (tidied first), the show command of the options. No
// description. The link's folder is created with its parents first; the
// link is saved with "remember" off. False with the last error set on any
// failure, a crash inside the shell's code included (the error is then
// kCrashInStep).
bool CreateShellLinkW(const String& pathW, const LinkContents& link);

// The root shortcut's form: the 8-bit link interface, the target only (in
// the ANSI code page; 8-bit path forms in, the file saved under its whole
// UTF-16 path). Not guarded: the caller's guard reports a crash in its own
// words.
bool CreateShellLinkA(const String& path, const String& target);

// A link on the desktop: the common one with linkoption::kAllUsers, else the
// user's. pathW gets the link's path (the name with ".lnk" as LinkFilePathW
// adds it) whether or not it could be written.
bool CreateDesktopShortcutW(const String& nameW, const LinkContents& link, String& pathW);

// A link at a path relative to the Programs folder (the common one with
// linkoption::kAllUsers). On Windows 95 and 98 an all-users link is also
// written to the user's Programs folder when that is another path.
struct StartMenuShortcutPaths {
  String firstW;   // the path tried, written when the call succeeds
  String secondW;  // empty unless the second copy was written
};
bool CreateStartMenuShortcutW(const String& relativePathW, const LinkContents& link, StartMenuShortcutPaths& out);

// The folders (UTF-16, without a trailing backslash).
String DesktopFolderW(bool allUsers);
String ProgramsFolderW(bool allUsers);
String StartupFolderW(bool allUsers);
String UserAppDataFolderW();

// What a link holds, read back through the same link object (its show
// command is left out: Wine's object reads it as 1 whatever the file holds).
struct ShellLinkFacts {
  String targetW;
  String argumentsW;
  String workingFolderW;
  String iconW;
  int iconIndex = -1;
  String descriptionW;
};
bool ReadShellLinkW(const String& pathW, ShellLinkFacts& out);

}  // namespace tv
