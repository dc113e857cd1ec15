#include "lib/file/FileSpec.h"

#include <string>
#include <unordered_set>

#include "lib/file/FileListing.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/PathText.h"

namespace tv {
namespace {

std::string_view View(const String& s) { return std::string_view(s.c_str(), static_cast<size_t>(s.Length())); }

bool HasWildcards(const String& s) { return s.Contains('*') || s.Contains('?'); }

// "on line %d " when lines are named and the input has more than one.
void AppendLinePart(String& errors, const FileSpecOptions& options, int lineCount, int line) {
  if (options.lineNumbers && lineCount > 1) errors.AppendFormat("on line %d ", line);
}

// A relative path resolved against an absolute directory; empty when that
// cannot be done.
String Resolve(const String& path, const String& directory) {
  if (path::IsAbsolute(View(path))) return path;
  std::string resolved;
  if (directory.IsEmpty() || !path::MakeAbsolute<char>(View(path), View(directory), resolved)) return String();
  return String(resolved.data(), static_cast<int32_t>(resolved.size()));
}

// The directory the specifications of a line are resolved against: the
// line's own directory part (resolved against the default directory), or the
// default directory when it has none. Empty when no absolute one results.
String BaseOf(const String& firstSpecification, const String& defaultDirectory) {
  String dir = PathDirectoryPart(firstSpecification);
  if (dir.IsEmpty()) return defaultDirectory;
  return Resolve(dir, defaultDirectory);
}

// A trailing " /s" (any case) removed; true when there was one.
bool TakeRecursion(String& text) {
  if (!text.RemoveSuffix(" /s", kWholeText, true)) return false;
  text.Trim();
  return true;
}

}  // namespace

bool ExpandFileSpecifications(const String& input, const String& defaultDirectory, const FileSpecOptions& options,
                              FileSpecEnvironment& environment, String& errors, Array& output, uint64_t& totalSize) {
  if (!defaultDirectory.IsEmpty() && !environment.DirectoryExists(defaultDirectory)) {
    errors.AppendAll("The default path \"", defaultDirectory.c_str(), "\" does not exist.\r\n");
  }
  String trimmedInput = input;
  trimmedInput.Trim();
  if (trimmedInput.IsEmpty()) {
    if (options.requireOne) errors.Append("No files were specified.\r\n");
    return true;
  }
  Array lines;
  lines.Split(input, "", kTokLines | kTokKeepEmpty);
  // A final line break does not start another line.
  while (lines.Count() > 1 && lines.Last().IsEmpty()) lines.RemoveLast();
  const int lineCount = lines.Count();

  std::unordered_set<std::string> seen;
  Vector<ListedEntry> kept;

  for (int index = 0; index < lineCount; ++index) {
    const int lineNumber = index + 1;
    String line = lines[index];
    line.Trim();
    if (line.IsEmpty()) continue;
    if (options.comments && line.At(0) == ';') continue;
    const bool lineRecursive = TakeRecursion(line);
    line = environment.ExpandVariables(line);
    Array specs;
    specs.Split(line, ";", kTokTrim | kTokQuotes | kTokUnquote);
    // The directory part of the line is that of its first specification
    // (taken after unquoting, so that a quoted folder works too).
    String first = specs.IsEmpty() ? String() : specs[0];
    TakeRecursion(first);
    const String base = BaseOf(first, defaultDirectory);
    for (int32_t i = 0; i < specs.Count(); ++i) {
      String spec = specs[i];
      const bool recursive = TakeRecursion(spec) || lineRecursive;
      if (spec.IsEmpty()) continue;
      // The line's directory is the first specification's own: resolving that
      // one against it again would name its folder twice.
      const bool ownsBase = i == 0 && !PathDirectoryPart(spec).IsEmpty();
      String absolute = Resolve(spec, ownsBase ? defaultDirectory : base);
      if (absolute.IsEmpty()) {
        errors.AppendAll("The file specification \"", spec.c_str(), "\" ");
        AppendLinePart(errors, options, lineCount, lineNumber);
        errors.Append("is not an absolute path.  Please include the drive and directory.\r\n");
        continue;
      }
      if (absolute.LastChar() == '\\') absolute.Append('*');

      Vector<FileSpecMatch> matches;
      if (!environment.List(absolute, recursive, options.listOptions, matches)) return false;
      if (matches.IsEmpty() && options.reportMissing) {
        errors.Append(spec.LastChar() == '\\' ? "The folder" : "The file");
        if (HasWildcards(spec)) errors.Append(" specification");
        errors.AppendAll(" \"", spec.c_str(), "\" ");
        AppendLinePart(errors, options, lineCount, lineNumber);
        errors.Append(HasWildcards(spec) ? "does not match any files.\r\n" : "does not exist.\r\n");
        continue;
      }
      for (const FileSpecMatch& match : matches) {
        if (!options.allowDuplicates) {
          String lower = match.path;
          lower.ToLower();
          if (!seen.insert(std::string(View(lower))).second) {
            errors.AppendAll("The file \"", match.path.c_str(), "\" occurs more than once.\r\n");
            continue;
          }
        }
        // Counted once, like the file itself.
        totalSize += match.size;
        ListedEntry& entry = kept.Append();
        entry.path = match.path;
        entry.info.lastWrite = match.lastWrite;
        entry.info.sizeLow = static_cast<uint32_t>(match.size);
        entry.info.sizeHigh = static_cast<uint32_t>(match.size >> 32);
        for (int i = 0; i < options.callbackCount; ++i)
          options.callbacks[i](options.callbackContexts ? options.callbackContexts[i] : nullptr, lineNumber,
                               match.path);
      }
    }
  }
  SortListedEntries(kept, options.listOptions);
  for (const ListedEntry& entry : kept) output.Append(ListedText(entry.path, options.listOptions));
  return true;
}

}  // namespace tv
