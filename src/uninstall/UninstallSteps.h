// The decisions of the uninstaller over what it read: which uninstall list
// items are files, folders or registry values, the order folders go in, the
// progress of the file loop, and the shapes of the records it undoes.
// Portable; the doing is in Uninstaller_win.cpp.
#pragma once

#include <cstdint>

#include "lib/text/Array.h"
#include "lib/text/String.h"
#include "lib/text/Vector.h"
#include "payload/RegistryEntryLine.h"

namespace tv {

// The uninstall list sorted by what each item removes, in list order.
struct UninstallListPlan {
  Array files;                    // 8-bit paths
  Vector<int32_t> filePositions;  // each file's position in the list (0-based)
  int32_t itemCount = 0;          // the list's items, blank ones included
  Array folders;                  // without the "~", longest path first
  Array registryValues;           // without the "!": root\key\value name
  Array pinned;                   // file items inside a "\User Pinned\" folder
};
UninstallListPlan PlanUninstallList(const Array& items);

// Longest path first; equal lengths keep their order.
void SortFoldersLongestFirst(Array& folders);

// The progress while the file at position (0-based) of the list's count of
// items is handled: 11 to 92 percent.
int FileLoopProgress(int32_t position, int32_t count);

// The folders to try, from folder up through its parents: at most maxLevels,
// never the stop folder (the installation folder) nor anything above it, and
// never a drive root. Compared without regard to ASCII case.
Array FolderChainUpTo(const String& folder, const String& stopFolder, int maxLevels);

// The chain cut at its first folder that is one of the kept folders or holds
// one: the system's own folders (the desktops, the start menus, Program
// Files, the profiles, %Temp% and the like) may be empty, and an empty
// folder a product created there must not take them with it.
void CutChainAtKeptFolders(Array& chain, const Array& keptFolders);

// The path lies inside the folder (at any depth), compared without regard
// to ASCII case; the folder itself is not inside.
bool PathIsInsideFolder(const String& path, const String& folder);

// One of the file lines of an uninstall list (folder and registry lines are
// passed over) lies inside the folder: the folder's removal is still due
// once that file is gone.
bool FolderHoldsListedFile(const Array& items, const String& folder);

// The value name that keeps an association's earlier text: the product name
// and " Backup", without backslashes, CR, LF and tabs.
String AssociationBackupValueName(const String& productName);

// The ProductFonts value: pairs of double-quoted texts (face name in UTF-8,
// file name). An unpaired last text is ignored.
struct FontToRemove {
  String faceNameUtf8;
  String fileName;
};
Vector<FontToRemove> ParseFontList(const String& value);

// A [Firewall] record: four fields separated by ";". A first field of digits
// is a port, whose protocols the third field selects (bit 0: TCP, 6; bit 1:
// UDP, 17); otherwise the first field is a program path.
struct FirewallRemoval {
  bool isPort = false;
  int32_t port = 0;
  bool tcp = false;
  bool udp = false;
  String program;
};
bool ParseFirewallRecord(const String& line, FirewallRemoval& out);

// A [Registry2] line as the uninstaller reads it: taken apart by the
// installation's own parser (payload/RegistryEntryLine.h), so it names
// exactly the key and value the installation wrote. A key line names a key
// to remove when empty; a six-field line whose remove flag is "1" names a
// value to delete; anything else (and an empty key path) asks for nothing.
struct Registry2Removal {
  enum Kind { kNothing, kEmptyKey, kValue } kind = kNothing;
  String keyPath;    // UTF-8, as written
  String valueName;  // UTF-8
  // The key path begins with "\HKAU\", as the installation reads it: the
  // rest of the path was written in every user's hive. A "\HKAU\" further
  // into the path is an ordinary key name there.
  bool allUsers = false;
};
Registry2Removal ParseRegistry2Line(const String& line);
// The same, from a line already taken apart.
Registry2Removal Registry2RemovalOf(const RegistryEntryLine& entry);
// A key record is only acted on when its path holds more than one backslash
// (a root alone is never removed).
bool Registry2KeyIsRemovable(const String& keyPath);

// A [Registry] record "\root\key\value": the key path and the value name.
bool SplitRegistryRecord(const String& record, String& keyPath, String& valueName);

// The product key's parents that may go after it, nearest first: at most
// maxLevels, each not shorter than minLength characters (0: any length),
// never a bare hive root part such as "Software".
Array ProductKeyParents(const String& keyPath, int maxLevels, int32_t minLength);

// A message of the table (UTF-16) with its first "%s" replaced by the
// argument (UTF-16); other "%" characters stay as they are. The table's
// texts come from the installed data, so they are never used as a format.
// A message without "%s" gets the argument after an empty line (a missing
// message: the argument alone), so the box still names its subject.
String FillMessageW(const String& messageW, const String& argumentW);

}  // namespace tv
