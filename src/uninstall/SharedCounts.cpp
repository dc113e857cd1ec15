/*
 * Reads the list of shared files a product counts and decides what one count becomes; the registry
 * work is left to the caller.
 */
#include "uninstall/SharedCounts.h"

#include "lib/file/PathEncoding.h"

namespace tv {

Vector<SharedFileEntry> ParseSharedFiles(const String& value) {
  Vector<SharedFileEntry> entries;
  int32_t pos = 0;
  while (pos < value.Length()) {
    // Only quotes are searched for, so the separators between entries are skipped unread. An
    // unclosed quote ends the parsing but keeps the entries found so far.
    const int32_t open = value.FindChar('"', pos);
    if (open < 0) break;
    const int32_t close = value.FindChar('"', open + 1);
    if (close < 0) break;
    String path = value.Substring(open + 1, close - open - 1);
    pos = close + 1;
    SharedFileEntry entry;
    // Marks come in the order type library, permanent, self-registering:
    // taken off from the end in reverse.
    if (!path.IsEmpty() && path.LastChar() == kSelfRegisteringMark) {
      entry.selfRegistering = true;
      path.DeleteLast(1);
    }
    if (!path.IsEmpty() && path.LastChar() == kPermanentMark) {
      entry.permanent = true;
      path.DeleteLast(1);
    }
    if (!path.IsEmpty() && path.LastChar() == kTypeLibraryMark) {
      entry.typeLibrary = true;
      path.DeleteLast(1);
    }
    // An entry that consisted of marks alone names no file.
    if (path.IsEmpty()) continue;
    entry.wideName = IsMarkedPath(path.c_str());
    entry.path = path;
    entries.Emplace(entry);
  }
  return entries;
}

SharedCountStep DecideSharedCount(bool hasCount, int32_t count) {
  SharedCountStep step;
  if (!hasCount) return step;
  if (count < 1) {
    step.unused = true;
    return step;
  }
  // A count of 3 becomes 2 and the file stays in use; 1 becomes 0 and the file is unused. A count
  // already below 1 is unused without being written.
  step.writeBack = true;
  step.newCount = static_cast<uint32_t>(count - 1);
  step.unused = count - 1 < 1;
  return step;
}

}  // namespace tv
