/*
 * Filters Windows' list of pending restart operations, held as source and destination pairs,
 * against the set of paths a run wrote. Paths are reduced to a common key before the lookup; pairs
 * that hit are dropped and the others are copied in order. Writing back and recycling are left to
 * the caller, which works from the returned lists.
 */
#include "uninstall/DeferredRenames.h"

#include "lib/file/PathEncoding.h"

namespace tv {
namespace {

void LowerAsciiLetters(String& text) {
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char c = text.At(i);
    if (c >= 'A' && c <= 'Z') text.SetAt(i, static_cast<char>(c - 'A' + 'a'));
  }
}

}  // namespace

String StripPendingPrefix(const String& pathW) {
  String stripped = pathW;
  stripped.StripLeadingW(TV_W("\\?!"));
  return stripped;
}

String PendingRenameKey(const String& pathW) {
  String stripped = StripPendingPrefix(pathW);
  if (stripped.IsEmpty()) return String();
  String key = EightBitPathOf(stripped);
  LowerAsciiLetters(key);
  return key;
}

PendingRenameCleaning CleanPendingRenameList(const Array& entriesW, const PathSet& written, String* log) {
  PendingRenameCleaning result;
  if (entriesW.IsEmpty()) return result;
  if (log) log->Append("\r\n");
  const int32_t count = entriesW.Count();
  for (int32_t i = 0; i < count; i += 2) {
    const String& source = entriesW[i];
    const String destination = i + 1 < count ? entriesW[i + 1] : String::Wide(TV_W(""));
    if (!destination.IsEmpty()) {
      String key = PendingRenameKey(destination);
      // A move whose destination strips to nothing is kept, whereas a deletion without a file is
      // dropped below.
      if (!key.IsEmpty() && written.Contains(key)) {
        if (log) log->AppendFormat("File \"%s\" was removed from the list of pending moves.\r\n", key.c_str());
        String waiting = StripPendingPrefix(source);
        if (!waiting.IsEmpty()) result.recycle.Append(waiting);
        result.changed = true;
        continue;
      }
    } else {
      String key = PendingRenameKey(source);
      if (key.IsEmpty() || written.Contains(key)) {
        if (log) log->AppendFormat("File \"%s\" was removed from the list of pending deletions.\r\n", key.c_str());
        result.changed = true;
        continue;
      }
    }
    // Both halves are kept, an empty destination too, so that the pairs stay aligned when the list
    // is written back.
    result.remaining.Append(source);
    result.remaining.Append(destination);
  }
  return result;
}

}  // namespace tv
