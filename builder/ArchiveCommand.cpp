/*
 * Takes a setup from its path to a walked archive and turns the outcome into an exit code.
 * OpenSetupArchive loads the file, and OpenLoadedSetup decodes its script and derives the facts,
 * options and bytes that the archive reader needs. WalkRecords works from those fields alone, so
 * it has to follow a successful open; it passes the records to a visitor in order. ReportWalk then
 * prints what stopped the walk, if anything did.
 */
#include "ArchiveCommand.h"

#include <cstdio>

#include "RecordText.h"
#include "payload/FileRecordTarget.h"
#include "payload/PayloadHeader.h"
#include "payload/RecordName.h"

namespace tv {

int OpenSetupArchive(const char* command, const std::string& path, OpenedSetup& opened) {
  const SetupLoadResult loaded = LoadSetupFile(path, opened.setup);
  if (loaded.status != SetupLoad::kOk) {
    std::fprintf(stderr, "tolvarine %s: %s\n", command, loaded.message.c_str());
    // A file that cannot be read is the command's failure (2); other load failures count against
    // the setup (1).
    return loaded.status == SetupLoad::kCannotRead ? kCommandFailed : kCommandCorrupt;
  }
  const CorruptionCode scriptCode = OpenLoadedSetup(opened);
  if (scriptCode != CorruptionCode::kNone) {
    std::fprintf(stderr, "tolvarine %s: %s: %s\n", command, path.c_str(), CorruptionMessage(scriptCode).c_str());
    return kCommandCorrupt;
  }
  return kCommandOk;
}

CorruptionCode OpenLoadedSetup(OpenedSetup& opened) {
  // The settings come first because the compression option and the archive's place are read from
  // them below.
  const CorruptionCode scriptCode = LoadSetupSettings(opened.setup, opened.settings);
  if (scriptCode != CorruptionCode::kNone) return scriptCode;
  const PayloadHeader& header = opened.setup.header;
  // The size list is filled by appending, so a reused OpenedSetup would keep its old entries
  // without this reset.
  opened.facts = ArchiveFacts{};
  opened.facts.archiveSize = header.archiveSize;
  opened.facts.archiveChecksum = header.archiveChecksum;
  opened.facts.recordCount = header.recordCount;
  for (int32_t i = 0; i < header.recordCount; ++i)
    opened.facts.sizeList.push_back(SizeListEntry(header, static_cast<size_t>(i)));
  opened.options.compressed = opened.settings.HasScriptOption(ScriptOption::kCompressedArchive);
  opened.options.cipherKey = header.enciphered ? header.cipherKey : nullptr;
  // A span owns no bytes: what it points at must stay alive and unmoved while the archive is
  // walked.
  opened.archive = ArchiveBytes(opened.setup, opened.settings.ArchiveInFile != 0);
  return CorruptionCode::kNone;
}

WalkResult WalkRecords(const OpenedSetup& opened, const RecordVisitor& visit) {
  WalkResult walk;
  MemoryArchiveSource source(opened.archive.data(), opened.archive.size());
  const ArchiveLocation location{0, static_cast<int64_t>(opened.archive.size())};
  // A failure here ends the walk before the visitor has seen a record.
  walk.archive = CheckArchive(source, location, opened.facts);
  if (!walk.archive.Ok()) return walk;
  ArchiveReader reader(source, 0, opened.facts, opened.options);
  // Only whether a target exists matters here, not where it lies.
  const RecordFolders folders{"C:\\I", "C:\\S", "C:\\I\\U", "C:\\F", "C:\\Y"};
  while (!reader.AtEnd()) {
    FileRecord record;
    const int32_t index = reader.RecordIndex();
    walk.archive = reader.Next(record);
    if (!walk.archive.Ok()) return walk;
    std::string target;
    const CorruptionCode targetCode = RecordTargetPath(record, folders, target);
    // The visitor sees a record before its target code is acted on, so a refused record is still
    // visited, and a visitor's failure takes precedence over it. An empty visitor is allowed and
    // skipped.
    if (visit && !visit(record, index, walk.error)) {
      walk.visitorFailed = true;
      return walk;
    }
    if (targetCode != CorruptionCode::kNone) {
      walk.archive = ArchiveResult::Corrupt(targetCode);
      return walk;
    }
  }
  walk.archive = reader.Finish();
  return walk;
}

std::string ArchiveCorruptionMessage(const ArchiveResult& result) {
  std::string message = CorruptionMessage(result.code);
  if (result.code != CorruptionCode::kBadRecordName || result.recordIndex < 0) return message;
  message +=
      ": record index " + std::to_string(result.recordIndex) + ", name \"" + PrintableText(result.recordName) + "\"";
  // A null fault means there is no reason to add; the message then ends with the name.
  if (const char* fault = RecordNameFault(result.recordName)) message += ": " + std::string(fault);
  return message;
}

int ReportWalk(const char* command, const std::string& path, const WalkResult& walk) {
  // This test has to come first: when the visitor stops the walk, walk.archive still holds the
  // success of the last Next, and the tests below would end in kCommandOk.
  if (walk.visitorFailed) {
    std::fprintf(stderr, "tolvarine %s: %s\n", command, walk.error.c_str());
    return kCommandFailed;
  }
  if (walk.archive.readFailed) {
    std::fprintf(stderr, "tolvarine %s: %s: %s\n", command, path.c_str(), ArchiveReadFailureText(walk.archive).c_str());
    return kCommandCorrupt;
  }
  if (!walk.archive.Ok()) {
    std::fprintf(stderr, "tolvarine %s: %s: %s\n", command, path.c_str(),
                 ArchiveCorruptionMessage(walk.archive).c_str());
    return kCommandCorrupt;
  }
  return kCommandOk;
}

std::string RecordDateText(const FileStamp& date) {
  // A stamp with only one of its halves counts as having no date.
  if (!date.HasDate() || !date.HasTime()) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year, date.month, date.day, date.hour,
                date.minute, date.second);
  return text;
}

std::string RecordDestinationText(const FileRecord& record) {
  // An explicit destination wins over the flag, and the flag over the kind.
  if (!record.destination.empty()) return Utf8FromCp1252(record.destination);
  if ((record.flags & FileFlag::kUninstallDataFolder) != 0) return "(uninstall data folder)";
  if (IsInstallationFolderKind(record.kind)) return "(installation folder)";
  switch (record.kind) {
    case FileKind::kShared:
      return "(shared folder)";
    case FileKind::kFont:
      return "(fonts folder)";
    case FileKind::kSystemShared:
    case FileKind::kComServer:
    case FileKind::kTypeLibrary:
      return "(system folder)";
    default:
      return "(none)";
  }
}

bool WantsHelp(int argc, char** argv) {
  // Starts at 1 because argv[0] is the command's name.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return true;
  }
  return false;
}

}  // namespace tv
