/*
 * Turns an install entry into the quoted text the list stores and the bare path its count is kept
 * under, and builds the list and log text around them.
 */
#include "install/SharedFileCounts.h"

#include "install/FileInstallDecision.h"
#include "lib/file/PathEncoding.h"

namespace tv {

SharedCountEntry ReadSharedCountEntry(const String& entry, const String& sharedFiles) {
  SharedCountEntry out;
  out.quoted.AppendAll("\"", entry.c_str(), "\"");
  // The quotes are part of the search, so C:\a.dl is not found inside "C:\a.dll".
  out.alreadyCounted = sharedFiles.Find(out.quoted, kFindIgnoreCase) >= 0;
  out.path = entry;
  // An entry carries at most one mark; they are taken off in this order.
  for (char mark : {kSharedMarkComServer, kSharedMarkSpace, kSharedMarkTypeLibrary}) {
    // Only path loses its mark; quoted was built before and keeps it.
    if (!out.path.IsEmpty() && out.path.LastChar() == mark) out.path.DeleteLast(1);
  }
  out.wideName = IsMarkedPath(out.path.c_str());
  return out;
}

void AppendSharedEntry(String& sharedFiles, const String& quoted) {
  if (!sharedFiles.IsEmpty()) sharedFiles.Append(';');
  sharedFiles.Append(quoted);
}

String SharedCountFailureLine(const String& path, const String& errorText) {
  String line;
  line.AppendAll("Failed to increment reference count of shared file \"", path.c_str(), "\" : ", errorText.c_str(),
                 "\r\n");
  return line;
}

}  // namespace tv
