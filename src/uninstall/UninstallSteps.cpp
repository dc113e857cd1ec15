/*
 * Turns the texts an installation recorded into lists and records of what may be removed, working
 * on strings alone and touching neither disk nor registry. PlanUninstallList sorts the list items
 * by their first character. FolderChainUpTo builds its chain from child to parent, and
 * CutChainAtKeptFolders relies on that order when it drops the tail. The record parsers answer a
 * line they can't use with false or an empty removal, so that a caller can pass over it.
 */
#include "uninstall/UninstallSteps.h"

#include "lib/file/PathEncoding.h"
#include "payload/RegistryEntryLine.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallFileFields.h"

namespace tv {

namespace {

constexpr char kPinnedFolderPart[] = "\\User Pinned\\";

bool IsDriveRoot(const String& path) {
  String p = path;
  while (p.EndsWith("\\")) p.DeleteLast(1);
  // "C:\" is cut to "C:", two characters; an empty path counts as a root too, which keeps it out
  // of every removal decided here.
  return p.Length() <= 2;
}

String WithoutTrailingSeparators(const String& path) {
  // Stopping at three characters keeps "C:\" whole, since "C:" alone would mean the drive's
  // current folder.
  String p = path;
  while (p.Length() > 3 && p.EndsWith("\\")) p.DeleteLast(1);
  return p;
}

}  // namespace

UninstallListPlan PlanUninstallList(const Array& items) {
  UninstallListPlan plan;
  plan.itemCount = items.Count();
  for (int32_t i = 0; i < items.Count(); ++i) {
    String item = items[i];
    item.Trim(" \t\r\n");
    if (item.IsEmpty()) continue;
    if (item.At(0) == '~') {
      item.DeleteFirst(1);
      if (!item.IsEmpty()) plan.folders.Emplace(item);
    } else if (item.At(0) == '!') {
      item.DeleteFirst(1);
      if (!item.IsEmpty()) plan.registryValues.Emplace(item);
    } else {
      // A pinned item goes into both lists, so it is still handled as a file as well.
      if (item.Contains(kPinnedFolderPart, kFindIgnoreCase)) plan.pinned.Emplace(item);
      plan.files.Emplace(item);
      // The position counts blank, folder and registry items too, which matches itemCount; an
      // index into files would not.
      plan.filePositions.Append(i);
    }
  }
  SortFoldersLongestFirst(plan.folders);
  return plan;
}

void SortFoldersLongestFirst(Array& folders) {
  // Insertion sort: stable, and lists are short.
  for (int32_t i = 1; i < folders.Count(); ++i) {
    // The strict comparison leaves equal lengths in place. A subfolder's path is longer than its
    // parent's, so it comes first and the parent can be empty by its turn.
    for (int32_t j = i; j > 0 && folders[j - 1].Length() < folders[j].Length(); --j) {
      folders[j - 1].Swap(folders[j]);
    }
  }
}

int FileLoopProgress(int32_t position, int32_t count) {
  if (count <= 0) return 11;
  if (position < 0) position = 0;
  if (position > count) position = count;
  // Item 5 of 10 gives 11 + 405 / 10 = 51. The product is taken in 64 bits because 81 times a
  // large position would overflow an int32_t.
  return 11 + static_cast<int>(int64_t{81} * position / count);
}

// With the stop folder "C:\Apps\Acme", the folder "C:\Apps\Acme\Data\Logs" gives "...\Data\Logs"
// and "...\Data", then ends at the stop folder itself. A folder outside the stop folder climbs
// until a common parent, a drive root or maxLevels ends it.
Array FolderChainUpTo(const String& folder, const String& stopFolder, int maxLevels) {
  Array chain;
  String current = WithoutTrailingSeparators(folder);
  const String stop = WithoutTrailingSeparators(stopFolder);
  for (int level = 0; level < maxLevels; ++level) {
    if (current.IsEmpty() || IsDriveRoot(current)) break;
    if (!stop.IsEmpty()) {
      if (current.EqualNoCase(stop)) break;
      // Above the stop folder: its parents are not ours to remove.
      String withSeparator = current;
      // The added backslash makes the prefix test respect whole names: "C:\App" is not taken for a
      // parent of "C:\Apps\Acme".
      withSeparator += "\\";
      if (stop.StartsWith(withSeparator.c_str(), true)) break;
    }
    chain.Emplace(current);
    if (!PathParent(current)) break;
    current = WithoutTrailingSeparators(current);
  }
  return chain;
}

void CutChainAtKeptFolders(Array& chain, const Array& keptFolders) {
  for (int32_t i = 0; i < chain.Count(); ++i) {
    for (int32_t k = 0; k < keptFolders.Count(); ++k) {
      const String kept = WithoutTrailingSeparators(keptFolders[k]);
      if (kept.IsEmpty()) continue;
      if (chain[i].EqualNoCase(kept) || PathIsInsideFolder(kept, chain[i])) {
        // Every later entry is a parent of this one and so holds the kept folder too; the whole
        // tail goes, not just this entry.
        chain.Remove(i, chain.Count() - 1);
        return;
      }
    }
  }
}

bool PathIsInsideFolder(const String& path, const String& folder) {
  String base = WithoutTrailingSeparators(folder);
  // Nothing counts as inside a drive root or an empty folder, so neither can match every path on a
  // drive.
  if (base.IsEmpty() || IsDriveRoot(base)) return false;
  base += "\\";
  return path.Length() > base.Length() && path.StartsWith(base.c_str(), true);
}

bool FolderHoldsListedFile(const Array& items, const String& folder) {
  for (int32_t i = 0; i < items.Count(); ++i) {
    const String& item = items[i];
    if (item.IsEmpty() || item.At(0) == kFolderItemPrefix || item.At(0) == kRegistryItemPrefix) continue;
    if (PathIsInsideFolder(item, folder)) return true;
  }
  return false;
}

String AssociationBackupValueName(const String& productName) {
  String name;
  for (int32_t i = 0; i < productName.Length(); ++i) {
    const char c = productName.At(i);
    if (c == '\\' || c == '\r' || c == '\n' || c == '\t') continue;
    name += c;
  }
  name += " Backup";
  return name;
}

Vector<FontToRemove> ParseFontList(const String& value) {
  Vector<FontToRemove> fonts;
  Array texts;
  int32_t pos = 0;
  while (true) {
    const int32_t open = value.FindChar('"', pos);
    if (open < 0) break;
    const int32_t close = value.FindChar('"', open + 1);
    if (close < 0) break;
    texts.Emplace(value.Substring(open + 1, close - open - 1));
    pos = close + 1;
  }
  // Texts are taken two by two, whatever stands between the quotes: three quoted texts give one
  // font, and the third is dropped.
  for (int32_t i = 0; i + 1 < texts.Count(); i += 2) {
    FontToRemove& font = fonts.Emplace();
    font.faceNameUtf8 = texts[i];
    font.fileName = texts[i + 1];
  }
  return fonts;
}

namespace {

// Field `index` of a record line (fields end at ";"), empty when the line has
// fewer. Only the first and the third are read, so a line of many fields is
// not cut up whole.
String FirewallRecordField(const String& line, int index) {
  int32_t start = 0;
  for (int i = 0; i < index; ++i) {
    const int32_t at = line.FindChar(';', start);
    if (at < 0) return String();
    start = at + 1;
  }
  const int32_t end = line.FindChar(';', start);
  return line.Substring(start, (end < 0 ? line.Length() : end) - start);
}

}  // namespace

bool ParseFirewallRecord(const String& line, FirewallRemoval& out) {
  // Reset first, so a rejected line leaves nothing of an earlier record in out.
  out = FirewallRemoval();
  String first = FirewallRecordField(line, 0);
  first.Trim(" \t");
  if (first.IsEmpty()) return false;
  bool digits = true;
  for (int32_t i = 0; i < first.Length(); ++i) {
    if (first.At(i) < '0' || first.At(i) > '9') digits = false;
  }
  if (!digits) {
    out.program = first;
    return true;
  }
  // Five digits at most keep ParseInt within range before the port check; "000080" is refused for
  // its length although its value would fit.
  if (first.Length() > 5) return false;
  const int32_t port = first.ParseInt();
  if (port < 1 || port > 65535) return false;
  String third = FirewallRecordField(line, 2);
  third.Trim(" \t");
  const int32_t protocols = third.ParseInt();
  out.isPort = true;
  out.port = port;
  // The bits are independent: 3 selects both protocols, 1 only TCP and 2 only UDP.
  out.tcp = (protocols & 1) != 0;
  out.udp = (protocols & 2) != 0;
  return true;
}

Registry2Removal ParseRegistry2Line(const String& line) { return Registry2RemovalOf(ParseRegistryEntryLine(line)); }

Registry2Removal Registry2RemovalOf(const RegistryEntryLine& entry) {
  Registry2Removal removal;
  if (entry.keyPath.IsEmpty()) return removal;
  if (entry.kind == RegistryEntryLine::kKey) {
    removal.kind = Registry2Removal::kEmptyKey;
  } else if (entry.kind == RegistryEntryLine::kValue && entry.remove) {
    removal.kind = Registry2Removal::kValue;
    removal.valueName = entry.valueName;
  } else {
    // A value line without the remove flag ends here, with the kind still kNothing.
    return removal;
  }
  removal.keyPath = entry.keyPath;
  removal.allUsers = IsAllUsersEntryPath(entry.keyPath);
  return removal;
}

bool Registry2KeyIsRemovable(const String& keyPath) {
  int32_t separators = 0;
  for (int32_t i = 0; i < keyPath.Length(); ++i) {
    if (keyPath.At(i) == '\\') ++separators;
  }
  if (separators <= 1) return false;
  // "\HKLM\" alone has two separators but names a whole root.
  String rest = keyPath;
  while (rest.StartsWith("\\")) rest.DeleteFirst(1);
  while (rest.EndsWith("\\")) rest.DeleteLast(1);
  // A backslash must remain between two names: "\HKLM\Software" passes, while "\HKLM\" is cut to
  // "HKLM" and fails.
  return rest.FindChar('\\') >= 0;
}

bool SplitRegistryRecord(const String& record, String& keyPath, String& valueName) {
  const int32_t last = record.FindCharBackward('\\');
  // Refuses a record with no backslash or only a leading one, as no key path would be left. A
  // record ending in a backslash is accepted and gives an empty value name.
  if (last <= 0) return false;
  keyPath = record.Substring(0, last);
  valueName = record.Substring(last + 1);
  return !keyPath.IsEmpty();
}

Array ProductKeyParents(const String& keyPath, int maxLevels, int32_t minLength) {
  Array parents;
  String current = keyPath;
  while (current.EndsWith("\\")) current.DeleteLast(1);
  // "Software\Acme\Tools\App" gives "Software\Acme\Tools" and then "Software\Acme". Each round
  // only shortens the path, so the first parent below minLength ends the list.
  for (int level = 0; level < maxLevels; ++level) {
    const int32_t last = current.FindCharBackward('\\');
    if (last <= 0) break;
    current.SetLength(last);
    // A single name ("Software") is a part of every hive: never removed.
    if (current.FindChar('\\') < 0) break;
    if (minLength > 0 && current.Length() < minLength) break;
    parents.Emplace(current);
  }
  return parents;
}

String FillMessageW(const String& messageW, const String& argumentW) {
  String out = messageW;
  const int32_t at = out.FindW(TV_W("%s"));
  if (at < 0) {
    // A table without the placeholder (or without the message) still
    // names what the message is about.
    if (argumentW.IsEmpty()) return out;
    if (!out.IsEmpty()) out.AppendW(TV_W("\r\n\r\n"));
    out.AppendW(argumentW.w_str(), argumentW.Chars());
    return out;
  }
  // Replaced once without scanning the result again, so a "%s" inside the argument, such as in a
  // file name, stays as text.
  out.ReplaceRangeW(at, 2, argumentW.w_str(), argumentW.Chars());
  return out;
}

}  // namespace tv
