/*
 * Walks a directory, and its subdirectories if asked, and collects the entries that match a
 * pattern. ListFiles parses the pattern and prepares the outputs, then ListDirectory fills one
 * shared Walk as it recurses. Sorting and output come after the whole walk, so a cancelled listing
 * delivers no entries, though outputs not being appended to have already been cleared.
 */
#include "lib/file/FileListing.h"

#include <windows.h>

#include "lib/file/FileTime.h"
#include "lib/file/Handles.h"
#include "lib/file/PumpingSleep.h"
#include "lib/system/MessagePump.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/PathUtf16.h"

namespace tv {
namespace {

// The state shared by all levels of the recursion. Once cancelled is set, each level returns
// without looking further.
struct Walk {
  uint32_t options;
  ListCallback callback;
  void* context;
  Vector<ListedEntry> entries;
  int64_t total = 0;
  bool cancelled = false;
};

// Matches exactly "." and "..", so a name such as ".git" is still listed.
bool IsDots(const wchar_t* name) { return name[0] == L'.' && (!name[1] || (name[1] == L'.' && !name[2])); }

FileInfo InfoOf(const WIN32_FIND_DATAW& data, bool local) {
  FileInfo info;
  info.attributes = data.dwFileAttributes;
  info.sizeLow = data.nFileSizeLow;
  info.sizeHigh = data.nFileSizeHigh;
  info.name = EightBitPath(data.cFileName);
  info.shortName = EightBitPath(data.cAlternateFileName);
  info.lastAccess = FileTimeToStamp(data.ftLastAccessTime, local);
  info.lastWrite = FileTimeToStamp(data.ftLastWriteTime, local);
  info.creation = FileTimeToStamp(data.ftCreationTime, local);
  return info;
}

void ListDirectory(Walk& walk, const String& dirW, const String& filePatternW) {
  // Runs once for each directory, so a long walk keeps the program's windows responsive. Window
  // handlers may therefore run in the middle of a listing.
  if (!(walk.options & listopt::kNoPump)) PumpWindowMessages();
  const bool wantDirs = walk.options & (listopt::kDirectories | listopt::kDirectoriesOnly);
  const bool onlyDirs = walk.options & listopt::kDirectoriesOnly;
  WIN32_FIND_DATAW data;
  const String pattern = PathJoinW(dirW, filePatternW);
  {
    // The enclosing block ends this search before the recursion starts, so it is not held open
    // while subdirectories are walked. A directory that cannot be searched simply adds no entries.
    FindHandle find(FindFirstFileW(WideChars(pattern), &data));
    if (find) {
      do {
        // In a do-while loop, continue jumps to the condition, so the next entry is still fetched.
        if (IsDots(data.cFileName)) continue;
        const bool isDir = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        if (isDir ? !wantDirs : onlyDirs) continue;
        FileInfo info = InfoOf(data, walk.options & listopt::kLocalTimes);
        if ((walk.options & listopt::kSkipShellFiles) && !isDir && IsShellFileName(info.name)) continue;
        String path = EightBitPathOf(PathJoinW(dirW, data.cFileName));
        if (walk.callback) {
          int answer = walk.callback(walk.context, info, path);
          if (answer == kListCancel) {
            walk.cancelled = true;
            return;
          }
          if (answer == kListSkip) continue;
        }
        // Reached only by entries the callback did not skip, so the total covers just the listed
        // files; directories add nothing.
        if (!isDir) walk.total += static_cast<int64_t>(info.Size());
        ListedEntry& entry = walk.entries.Append();
        entry.info = info;
        entry.path = path;
      } while (FindNextFileW(find.Get(), &data));
    }
  }
  if (!(walk.options & listopt::kRecurse)) return;
  // A second search with "*" is needed because directory names rarely fit the file pattern:
  // "*.txt" would never lead into "docs". The callback is not asked here, so skipping a directory
  // there does not keep the walk out of it.
  FindHandle find(FindFirstFileW(WideChars(PathJoinW(dirW, TV_W("*"))), &data));
  if (!find) return;
  do {
    // Links are not followed: they may lead back into the tree.
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        IsDots(data.cFileName))
      continue;
    ListDirectory(walk, PathJoinW(dirW, data.cFileName), filePatternW);
    if (walk.cancelled) return;
  } while (FindNextFileW(find.Get(), &data));
}

}  // namespace

int64_t ListFiles(const char* patternText, uint32_t options, Vector<FileInfo>* infos, Array* paths,
                  ListCallback callback, void* context) {
  String pattern(patternText ? patternText : "");
  pattern.Trim(" ");
  // "C:\logs\*.txt /s" becomes "C:\logs\*.txt" with kRecurse set; the second trim removes any
  // spaces left before the suffix.
  if (pattern.RemoveSuffix(" /s", kWholeText, true)) {
    options |= listopt::kRecurse;
    pattern.Trim(" ");
  }
  if (!(options & listopt::kAppend)) {
    if (infos) infos->Clear();
    if (paths) paths->Clear();
  }
  String dir, filePattern;
  PathSplitW(WidePath(pattern), dir, filePattern);
  // A pattern that names only a directory lists everything in it.
  if (filePattern.IsEmpty()) filePattern = Utf16FromAscii("*");
  while (dir.Chars() > 3 && dir.LastCharW() == '\\') dir.SetChars(dir.Chars() - 1);

  Walk walk{options, callback, context, {}, 0, false};
  ListDirectory(walk, dir, filePattern);
  if (walk.cancelled) {
    SetLastError(ERROR_REQUEST_ABORTED);
    return kListingCancelled;
  }
  SortListedEntries(walk.entries, options);
  // Both outputs are filled in the same pass, so the infos and paths added by one call are in the
  // same order.
  for (const ListedEntry& entry : walk.entries) {
    if (infos) infos->Append(entry.info);
    if (paths) paths->Append(ListedText(entry.path, options));
  }
  return walk.total;
}

}  // namespace tv
