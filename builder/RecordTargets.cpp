/*
 * Predicts a record's target by running the engine's path rule on placeholder folders and then
 * turning the placeholder at the front of the result back into its variable. Lowered makes the
 * match of a leading variable blind to ASCII case. InstalledPathText brings a path of the script
 * into the same form, so that both can be compared as text.
 */
#include "RecordTargets.h"

#include "payload/FileRecordTarget.h"

namespace tv {

std::string Lowered(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

std::string RecordTarget(const FileRecordFields& fields) {
  struct Folder {
    const char* variable;
    const char* placeholder;
  };
  static constexpr Folder kFolders[] = {{"%InstallDir%", "C:\\InstallDir"},
                                        {"%SharedDir%", "C:\\SharedDir"},
                                        {"%UninstallDir%", "C:\\UninstallDir"},
                                        {"%FontDir%", "C:\\FontDir"},
                                        {"%SystemDir%", "C:\\SystemDir"}};
  // Filled by position, so the order of kFolders has to follow the order of the fields in
  // RecordFolders.
  static const RecordFolders kPlaceholders{kFolders[0].placeholder, kFolders[1].placeholder, kFolders[2].placeholder,
                                           kFolders[3].placeholder, kFolders[4].placeholder};
  std::string destination = fields.destination;
  for (const Folder& folder : kFolders) {
    const std::string variable(folder.variable);
    // "%installdir%\doc" becomes "C:\InstallDir\doc"; the replaced text no longer starts with "%",
    // so later rounds leave it alone.
    if (Lowered(destination.substr(0, variable.size())) == Lowered(variable)) {
      destination = folder.placeholder + destination.substr(variable.size());
    }
  }
  FileRecord record;
  record.name = fields.name;
  record.kind = fields.kind;
  record.flags = fields.flags;
  record.destination = destination;
  std::string target;
  if (RecordTargetPath(record, kPlaceholders, target) != CorruptionCode::kNone) return std::string();
  for (const Folder& folder : kFolders) {
    const std::string placeholder(folder.placeholder);
    if (target.compare(0, placeholder.size(), placeholder) == 0)
      return folder.variable + target.substr(placeholder.size());
  }
  return target;
}

std::string InstalledPathText(const std::string& path) {
  // "doc\a.txt" gets the folder in front; "D:\a.txt", "\a.txt" and "%FontDir%\a.ttf" stay as they
  // are.
  const bool absolute = (path.size() >= 2 && path[1] == ':') || (!path.empty() && (path[0] == '\\' || path[0] == '%'));
  return absolute ? path : "%InstallDir%\\" + path;
}

}  // namespace tv
