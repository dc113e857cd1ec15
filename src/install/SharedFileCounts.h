// Reference counts of shared files: each file that this product installs as
// shared (kinds 1, 6, 7 and 8) raises its count in the SharedDLLs key once,
// and the product's SharedFiles value remembers every file it counted, so a
// reinstallation does not count the same file twice and the uninstaller
// knows which counts to lower.
#pragma once

#include "lib/text/Array.h"
#include "lib/text/String.h"
#include "uninstall/ActionLog.h"

namespace tv {

inline constexpr char kSharedCountsOpenFailureText[] =
    "Registry error: unable to increment shared file reference counts.\r\n\r\n";

// One entry of the shared-files list as the counting sees it.
struct SharedCountEntry {
  String quoted;  // "\"" entry-with-mark "\"", the form SharedFiles keeps
  String path;    // the target without its mark (8-bit path form)
  // The path is in the marked UTF-8 form: its value is named by UTF-16.
  bool wideName = false;
  // SharedFiles already holds the quoted entry: the file is counted.
  bool alreadyCounted = false;
};

// sharedFiles: the SharedFiles text so far. Windows compares paths without
// regard to case, so a file counted under another spelling of its path is
// the same file and is not counted again.
SharedCountEntry ReadSharedCountEntry(const String& entry, const String& sharedFiles);

// Appends the quoted entry, after a ";" unless the text is empty.
void AppendSharedEntry(String& sharedFiles, const String& quoted);

// The log line of a count that could not be written.
String SharedCountFailureLine(const String& path, const String& errorText);

// Windows: raises the count of every entry not yet counted in the
// SharedDLLs key and extends sharedFiles with each entry, whether or not
// its count could be written (the uninstaller then tries to lower it).
// A missing SharedDLLs key is reported in the failure summary.
void CountSharedFiles(const Array& entries, String& sharedFiles, ActionLog& actionLog);

}  // namespace tv
