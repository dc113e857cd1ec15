// Windows' list of pending restart operations ("PendingFileRenameOperations"
// under the Session Manager key) kept free of entries that would undo this
// run's work: a waiting move over a file this run wrote, or a waiting
// deletion of one.
#pragma once

#include "lib/text/Array.h"
#include "lib/text/HashMap.h"
#include "lib/text/String.h"
#include "uninstall/ActionLog.h"

namespace tv {

// A set of paths; the keys are lower-case (A-Z only) 8-bit paths, the values
// unused.
using PathSet = HashMap<char, String>;

inline void AddToPathSet(PathSet& set, const String& key) { set[key] = 1; }

// The Session Manager key and its value.
inline constexpr char kSessionManagerKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
inline constexpr char kPendingRenamesValue[] = "PendingFileRenameOperations";

// A path of the list as the set compares it: leading '\', '?' and '!' removed
// (the system writes "\??\C:\..." and marks a replacing destination with
// "!"), in the 8-bit path form, A-Z lowered. The UTF-16 path in, 8-bit out.
String PendingRenameKey(const String& pathW);
// The same path without its prefix characters, still UTF-16.
String StripPendingPrefix(const String& pathW);

struct PendingRenameCleaning {
  bool changed = false;  // a pair was removed: the value is to be written back
  Array remaining;       // UTF-16 texts, source and destination by pairs
  Array recycle;         // UTF-16 paths of the waiting temporary files of removed moves
};

// Works through the list's texts (UTF-16, in order; an odd count gets an
// empty destination). A pending move whose destination is in the set, and a
// pending deletion whose file is in the set or empty, are removed, each with
// its line in log (when given).
PendingRenameCleaning CleanPendingRenameList(const Array& entriesW, const PathSet& written, String* log);

// Windows: reads the value, cleans it, writes it back when a pair went, and
// sends the sources of removed moves to the Recycle Bin. With actionLog, the
// lines go to its log. A value that cannot be read or written stays.
void CleanPendingRenames(const PathSet& written, ActionLog* actionLog);

}  // namespace tv
