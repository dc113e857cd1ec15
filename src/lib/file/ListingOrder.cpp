/*
 * Orders listed files and shapes the text shown for each, both steered by the same listing option
 * bits.
 */
#include "lib/file/FileListing.h"

#include "lib/file/PathEncoding.h"

namespace tv {

void SortListedEntries(Vector<ListedEntry>& entries, uint32_t options) {
  const bool byTime = options & listopt::kByTime;
  const bool byName = options & listopt::kByName;
  if (!byTime && !byName) {
    if (options & listopt::kDescending) {
      // Descending without a sort key just reverses the order in which the entries were found.
      for (int32_t i = 0, j = entries.Count() - 1; i < j; ++i, --j) entries.Swap(i, j);
    }
    return;
  }
  const bool descending = options & listopt::kDescending;
  entries.Sort([byTime, descending](const ListedEntry& a, const ListedEntry& b) {
    int64_t order = 0;
    if (byTime) order = CompareFileStamps(a.info.lastWrite, b.info.lastWrite);
    // Time comes first when both keys are set; equal times fall back to the path.
    if (order == 0) order = Array::CompareElements(a.path, b.path);
    return descending ? order > 0 : order < 0;
  });
}

String ListedText(const String& fullPath, uint32_t options) {
  String text = (options & listopt::kNamesOnly) ? PathFileNamePart(fullPath) : fullPath;
  // Runs after the directory is cut, so both options together turn "C:\a\b.txt" into "b".
  if (options & listopt::kNoExtension) text = PathRemoveExtension(text);
  return text;
}

bool IsShellFileName(const String& name) { return name.EqualNoCase("thumbs.db") || name.EqualNoCase("desktop.ini"); }

}  // namespace tv
