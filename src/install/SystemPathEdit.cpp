#include "install/SystemPathEdit.h"

namespace tv {

namespace {

bool EntryStartsAt(const String& pathW, int32_t index) { return index == 0 || pathW.AtW(index - 1) == ';'; }

// Index of the folder followed by ";" as a whole entry, or -1.
int32_t FindEntry(const String& pathW, const String& folderW) {
  String needle = folderW;
  needle.AppendW(WChar(';'));
  int32_t start = 0;
  while (start < pathW.Chars()) {
    const int32_t at = pathW.FindW(needle.w_str(), needle.Chars(), kFindIgnoreCase, start, kToEnd);
    if (at < 0) return -1;
    if (EntryStartsAt(pathW, at)) return at;
    start = at + 1;
  }
  return -1;
}

bool EndsWithEntry(const String& pathW, const String& folderW) {
  const int32_t at = pathW.Chars() - folderW.Chars();
  if (at < 0 || !EntryStartsAt(pathW, at)) return false;
  return pathW.SubstringW(at).EqualNoCaseW(folderW.w_str(), folderW.Chars());
}

// PATH separates its entries by ';': a folder whose name holds one is written
// in double quotes, the form the interpreter reads as one entry, since bare it
// would add two folders the product never made (C:\a;b gives C:\a and b).
String EntryOf(const String& folderW) {
  if (folderW.FindCharW(WChar(';')) < 0) return folderW;
  String quoted = String::Wide(TV_W("\""));
  quoted.AppendW(folderW.w_str(), folderW.Chars());
  quoted.AppendW(WChar('"'));
  return quoted;
}

}  // namespace

bool EditPathText(String& pathW, const String& folderTextW, PathEdit edit) {
  if (pathW.IsEmpty() || folderTextW.IsEmpty()) return false;
  const String folderW = EntryOf(folderTextW);
  const int32_t at = FindEntry(pathW, folderW);
  if (at >= 0) {
    if (edit == PathEdit::kAdd) return false;
    pathW.DeleteW(at, folderW.Chars() + 1);
    return true;
  }
  const bool atEnd = EndsWithEntry(pathW, folderW);
  if (edit == PathEdit::kAdd) {
    if (atEnd) return false;
    if (pathW.LastCharW() != ';') pathW.AppendW(WChar(';'));
    pathW.AppendW(folderW.w_str(), folderW.Chars());
    return true;
  }
  if (!atEnd) return false;
  pathW.DeleteLastW(folderW.Chars());
  if (!pathW.IsEmpty() && pathW.LastCharW() == ';') pathW.DeleteLastW(1);
  return true;
}

}  // namespace tv
