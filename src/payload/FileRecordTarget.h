// Where a file record's data is written: a pure function of the record and the
// folders of the installation, so the rules run and are tested without Windows.
#pragma once

#include <cstdint>
#include <string>

#include "payload/FileRecord.h"
#include "payload/PayloadFormat.h"

namespace tv {

// The folders the kinds default to (absolute paths, no trailing backslash needed).
struct RecordFolders {
  std::string installation;
  std::string shared;
  std::string uninstallData;
  std::string fonts;
  std::string system;
};

// Kinds 0, 5 and 9 to 12: the file rules treat them apart when a file is
// skipped or its folder is created.
bool IsInstallationFolderKind(int32_t kind);

// The folder a kind goes to without a destination text; nullptr for kinds 2, 3
// and unknown kinds, which have none.
const std::string* KindDefaultFolder(int32_t kind, const RecordFolders& folders);

// Works out the target path:
//  1. no destination text, flag kUninstallDataFolder: the uninstall data folder
//     joined with the name;
//  2. no destination text otherwise: the kind's default folder joined with the
//     name; a kind without one is kNoDefaultFolder;
//  3. a destination text: expanded (ExpandRecordDestination); a doubled
//     trailing backslash loses one; if relative it is resolved against the
//     shared folder (kind 1) or the installation folder; ending in a backslash
//     it gets the name's final component, otherwise it is the full target.
CorruptionCode RecordTargetPath(const FileRecord& record, const RecordFolders& folders, std::string& target);

// The name's final component (after the last backslash, or else the last ':').
std::string RecordFileName(std::string_view name);

}  // namespace tv
