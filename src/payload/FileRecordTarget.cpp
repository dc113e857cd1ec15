/*
 * Works out the full path a file record is written to. Without a destination text, a folder chosen
 * by flag or kind is joined with the record's name; with one, the text is expanded, tidied,
 * resolved if relative and completed with a file name if it ends as a folder. Paths may be ANSI or
 * marked UTF-8, so the helpers bring both to one encoding before combining them.
 */
#include "payload/FileRecordTarget.h"

#include "lib/file/PathEncoding.h"
#include "lib/file/PathText.h"
#include "lib/text/CodePage.h"
#include "lib/text/String.h"
#include "payload/FileRecordExpand.h"

namespace tv {

bool IsInstallationFolderKind(int32_t kind) {
  return kind == FileKind::kInstallFolder || kind == FileKind::kShortcut ||
         (kind >= FileKind::kVersioned && kind <= FileKind::kControlPanel);
}

// Returns a pointer into the caller's folders, valid only as long as they are.
const std::string* KindDefaultFolder(int32_t kind, const RecordFolders& folders) {
  if (IsInstallationFolderKind(kind)) return &folders.installation;
  switch (kind) {
    case FileKind::kShared:
      return &folders.shared;
    case FileKind::kFont:
      return &folders.fonts;
    case FileKind::kSystemShared:
    case FileKind::kComServer:
    case FileKind::kTypeLibrary:
      return &folders.system;
    default:
      return nullptr;
  }
}

namespace {

String ToString(std::string_view text) { return String(text.data(), static_cast<int32_t>(text.size())); }
std::string FromString(const String& text) { return std::string(text.c_str(), static_cast<size_t>(text.Length())); }

// The text after the UTF-8 path marker, or an unmarked path's ANSI text in UTF-8.
std::string Utf8Body(const std::string& path) {
  if (!path.empty() && path[0] == kUtf8PathMarker) return path.substr(1);
  return FromString(FromUtf16(ToUtf16(ToString(path), kCodePageAnsi), kCodePageUtf8));
}

// Resolves a relative path against base, keeping the path marker: when either is
// marked, both are worked on in UTF-8 and the result is marked.
bool ResolveAgainst(const std::string& text, const std::string& base, std::string& out) {
  // One marked side is enough to convert both, since joining them as they stand would mix two
  // encodings in one path.
  const bool marked = IsMarkedPath(text.c_str()) || IsMarkedPath(base.c_str());
  if (!marked) return path::MakeAbsolute<char>(text, base, out);
  std::string resolved;
  if (!path::MakeAbsolute<char>(Utf8Body(text), Utf8Body(base), resolved)) return false;
  out = kUtf8PathMarker + resolved;
  return true;
}

std::string Join(std::string_view directory, std::string_view name) {
  return FromString(PathJoin(ToString(directory), ToString(name)));
}

}  // namespace

std::string RecordFileName(std::string_view name) { return FromString(PathFileNamePart(ToString(name))); }

CorruptionCode RecordTargetPath(const FileRecord& record, const RecordFolders& folders, std::string& target) {
  target.clear();
  if (record.destination.empty()) {
    // The flag is tested before the kind, which is how kinds 2 and 3 can do without a destination
    // text.
    const std::string* folder = (record.flags & FileFlag::kUninstallDataFolder) != 0
                                    ? &folders.uninstallData
                                    : KindDefaultFolder(record.kind, folders);
    if (folder == nullptr) return CorruptionCode::kNoDefaultFolder;
    target = Join(*folder, record.name);
    return CorruptionCode::kNone;
  }
  std::string text = ExpandRecordDestination(record.destination);
  // "D:\Apps\\" becomes "D:\Apps\" and still counts as a folder below.
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\\\") == 0) text.pop_back();
  // The marker would hide a drive letter from the absolute test. This view points into text, so it
  // must not be used once text is reassigned.
  const std::string_view bare = IsMarkedPath(text.c_str()) ? std::string_view(text).substr(1) : text;
  if (!path::IsAbsolute<char>(bare)) {
    // Fonts and system kinds also resolve against the installation folder here; their default
    // folders apply only without a destination text.
    const std::string& base = record.kind == FileKind::kShared ? folders.shared : folders.installation;
    std::string resolved;
    // A text the path rules refuse to resolve is used as it stands.
    if (ResolveAgainst(text, base, resolved)) text = std::move(resolved);
  }
  // Only the final component is added: "D:\Apps\" with the name "bin\tool.exe" gives
  // "D:\Apps\tool.exe", whereas a default folder is joined with the whole name.
  if (!text.empty() && text.back() == '\\') text = Join(text, RecordFileName(record.name));
  target = std::move(text);
  return CorruptionCode::kNone;
}

}  // namespace tv
