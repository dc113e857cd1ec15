/*
 * Fills the same structure from either of two sources, a project file or a built setup. A project
 * gives its settings and file list directly; a setup is opened, its settings are copied, its
 * security directory is read and its records are walked. Callers must check the returned code
 * before using the facts, since a failed walk may leave them partly filled.
 */
#include "InstallerFacts.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "ArchiveCommand.h"
#include "Project.h"
#include "payload/ByteSource.h"
#include "payload/CertificateTable.h"

namespace tv {

namespace fs = std::filesystem;

int LoadInstallerFacts(const char* command, const std::string& path, InstallerFacts& facts) {
  facts = InstallerFacts{};
  // The comparison is case-sensitive: "a.TOML" is opened as a setup.
  if (fs::path(path).extension() == ".toml") {
    Project project;
    std::string error;
    // The texts are looked at by the command itself, not refused.
    if (!LoadProject(path, project, error, false)) {
      std::fprintf(stderr, "tolvarine %s: %s\n", command, error.c_str());
      return kCommandFailed;
    }
    facts.fromProject = true;
    facts.settings = project.settings;
    facts.signing = !project.signCommand.empty();
    for (const ProjectFile& file : project.files) {
      InstalledRecord record;
      record.fields = file.fields;
      std::error_code ec;
      // With an error_code, file_size does not throw; on failure it returns the largest uintmax_t,
      // which the cast turns into -1.
      record.size = static_cast<int64_t>(fs::file_size(file.source, ec));
      facts.records.push_back(std::move(record));
    }
    return kCommandOk;
  }
  OpenedSetup opened;
  if (const int code = OpenSetupArchive(command, path, opened); code != kCommandOk) return code;
  facts.settings = opened.settings;
  {
    const MemoryByteSource file(opened.setup.bytes.data(), opened.setup.bytes.size());
    SecurityDirectory directory;
    // Only the presence of a table counts here: the directory must be readable and name a size
    // other than 0.
    facts.signing = ReadSecurityDirectory(file, opened.setup.section.peHeaderOffset, directory) &&
                    directory.tableSize != 0;
  }
  // The texts are copied into strings of their own because opened ends with this function, while
  // facts lives on.
  const WalkResult walk = WalkRecords(opened, [&](const FileRecord& r, int32_t, std::string&) {
    InstalledRecord record;
    record.fields.name = std::string(r.name);
    record.fields.kind = r.kind;
    record.fields.flags = r.flags;
    record.fields.attributes = r.attributes;
    record.fields.date = r.date;
    record.fields.label = std::string(r.label);
    record.fields.icon = std::string(r.icon);
    record.fields.arguments = std::string(r.arguments);
    record.fields.destination = std::string(r.destination);
    record.fields.workingFolder = std::string(r.workingFolder);
    record.fields.packageOption = r.packageOption;
    record.size = r.dataSize;
    record.checksum = r.dataChecksum;
    facts.records.push_back(std::move(record));
    return true;
  });
  return ReportWalk(command, path, walk);
}

}  // namespace tv
