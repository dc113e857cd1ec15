#include "payload/FileRecordTarget.h"

#include "lib/file/PathText.h"
#include "payload/FileRecordExpand.h"

namespace tv {

bool IsInstallationFolderKind(int32_t kind) {
  return kind == FileKind::kInstallFolder || kind == FileKind::kShortcut ||
         (kind >= FileKind::kVersioned && kind <= FileKind::kControlPanel);
}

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

std::string RecordFileName(std::string_view name) {
  return path::FileNamePart<char>(name);
}

CorruptionCode RecordTargetPath(const FileRecord& record, const RecordFolders& folders,
                                std::string& target) {
  target.clear();
  if (record.destination.empty()) {
    const std::string* folder = (record.flags & FileFlag::kUninstallDataFolder) != 0
                                    ? &folders.uninstallData
                                    : KindDefaultFolder(record.kind, folders);
    if (folder == nullptr) return CorruptionCode::kNoDefaultFolder;
    target = path::Join<char>(*folder, record.name);
    return CorruptionCode::kNone;
  }
  std::string text = ExpandRecordDestination(record.destination);
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\\\") == 0) text.pop_back();
  if (!path::IsAbsolute<char>(text)) {
    const std::string& base =
        record.kind == FileKind::kShared ? folders.shared : folders.installation;
    std::string resolved;
    // A text the path rules refuse to resolve is used as it stands.
    if (path::MakeAbsolute<char>(text, base, resolved)) text = std::move(resolved);
  }
  if (!text.empty() && text.back() == '\\') text += RecordFileName(record.name);
  target = std::move(text);
  return CorruptionCode::kNone;
}

}  // namespace tv
