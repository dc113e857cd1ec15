// Directory listings: the entries matching a pattern, with their facts.
#pragma once

#include <cstdint>

#include "lib/date/FileStamp.h"
#include "lib/text/Array.h"
#include "lib/text/String.h"
#include "lib/text/Vector.h"

namespace tv {

struct FileInfo {
  uint32_t attributes = 0;
  uint32_t sizeLow = 0;
  uint32_t sizeHigh = 0;
  String name;       // long file name
  String shortName;  // 8.3 alternative name
  FileStamp lastAccess;
  FileStamp lastWrite;
  FileStamp creation;

  uint64_t Size() const { return (uint64_t(sizeHigh) << 32) | sizeLow; }
  bool IsDirectory() const { return (attributes & 0x10) != 0; }
};

namespace listopt {
inline constexpr uint32_t kDirectories = 0x1;  // also directories (never "." and "..")
inline constexpr uint32_t kRecurse = 0x2;      // also set by a pattern ending in " /s"
inline constexpr uint32_t kNamesOnly = 0x4;    // without the directory
inline constexpr uint32_t kNoExtension = 0x8;  // with kNamesOnly or alone: drop the extension
inline constexpr uint32_t kAppend = 0x10;      // keep what the outputs already hold
inline constexpr uint32_t kDescending = 0x20;
inline constexpr uint32_t kByTime = 0x40;    // by last write time
inline constexpr uint32_t kByName = 0x80;    // case-insensitive
inline constexpr uint32_t kNoPump = 0x4000;  // do not pump window messages
inline constexpr uint32_t kDirectoriesOnly = 0x10000;
inline constexpr uint32_t kLocalTimes = 0x20000;      // times in local time (default UTC)
inline constexpr uint32_t kSkipShellFiles = 0x80000;  // "thumbs.db" and "desktop.ini"
}  // namespace listopt

// Answers of the per-entry callback.
enum ListAnswer : int { kListAccept = 0, kListSkip = 1, kListCancel = 2 };
// path: the entry's full 8-bit path.
using ListCallback = int (*)(void* context, const FileInfo& info, const String& path);

// The result of a cancelled listing (system error 1235).
inline constexpr int64_t kListingCancelled = -2;

// One listed entry before it is written to the outputs.
struct ListedEntry {
  FileInfo info;
  String path;  // full 8-bit path
};

// Portable parts: the order of a listing and the text each entry gives.
void SortListedEntries(Vector<ListedEntry>& entries, uint32_t options);
String ListedText(const String& fullPath, uint32_t options);
// Sorts and trims plain paths (used where only paths and times are known).
bool IsShellFileName(const String& name);

// Lists the entries matching pattern (an 8-bit path with wildcards, optionally
// followed by " /s") into infos and/or paths (either may be null). Returns
// the total size of the files listed, or kListingCancelled. Windows only.
int64_t ListFiles(const char* pattern, uint32_t options, Vector<FileInfo>* infos, Array* paths,
                  ListCallback callback = nullptr, void* context = nullptr);

}  // namespace tv
