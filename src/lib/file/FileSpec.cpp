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

// The directory a specification is resolved against; empty when none.
String BaseOf(const String& line, const String& defaultDirectory) {
  String dir = PathDirectoryPart(line);
  if (dir.IsEmpty()) return defaultDirectory;
  if (path::IsAbsolute(View(dir)) || defaultDirectory.IsEmpty()) return dir;
  std::string resolved;
  if (path::MakeAbsolute<char>(View(dir), View(defaultDirectory), resolved))
    return String(resolved.data(), static_cast<int32_t>(resolved.size()));
  return dir;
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
    const String base = BaseOf(line, defaultDirectory);

    Array specs;
    specs.Split(line, ";", kTokTrim | kTokQuotes | kTokUnquote);
    for (const String& written : specs) {
      String spec = written;
      const bool recursive = TakeRecursion(spec) || lineRecursive;
      if (spec.IsEmpty()) continue;
      String absolute;
      if (path::IsAbsolute(View(spec))) {
        absolute = spec;
      } else if (base.IsEmpty()) {
        errors.AppendAll("The file specification \"", spec.c_str(), "\" ");
        AppendLinePart(errors, options, lineCount, lineNumber);
        errors.Append("is not an absolute path.  Please include the drive and directory.\r\n");
        continue;
      } else {
        std::string resolved;
        if (!path::MakeAbsolute<char>(View(spec), View(base), resolved)) resolved = path::Join(View(base), View(spec));
        absolute = String(resolved.data(), static_cast<int32_t>(resolved.size()));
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
          options.callbacks[i](options.callbackContexts ? options.callbackContexts[i] : nullptr, lineNumber, match.path);
      }
    }
  }
  SortListedEntries(kept, options.listOptions);
  for (const ListedEntry& entry : kept) output.Append(ListedText(entry.path, options.listOptions));
  return true;
}

}  // namespace tv
