// tolvarine list setup.exe: one line per file record, in archive order.
#include <cstdio>
#include <string>

#include "ArchiveCommand.h"
#include "Commands.h"
#include "RecordText.h"

namespace tv {

namespace {

constexpr char kListHelp[] =
    "usage: tolvarine list setup.exe\n"
    "\n"
    "Lists the file records of a setup executable, one per line, tab-separated:\n"
    "name, kind, flags, size in bytes, date (UTC), destination. The records are read\n"
    "and checked as the engine reads them; on corruption the engine's error code is\n"
    "printed and the exit code is 1.\n";

// A kind that has no name is shown as its number, so the column is filled for unknown kinds too.
std::string KindText(int32_t kind) {
  const char* name = FileKindName(kind);
  return name != nullptr ? name : std::to_string(kind);
}

}  // namespace

int RunList(int argc, char** argv) {
  // Help that was asked for goes to stdout with success; the same text after a wrong call goes to
  // stderr with a failure code.
  if (WantsHelp(argc, argv)) {
    std::fputs(kListHelp, stdout);
    return kCommandOk;
  }
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(kListHelp, stderr);
    return kCommandFailed;
  }
  const std::string path = argv[1];
  OpenedSetup opened;
  if (const int code = OpenSetupArchive("list", path, opened); code != kCommandOk) return code;
  // The heading is printed only once the setup has opened, so a file that cannot be opened leaves
  // stdout empty.
  std::printf("name\tkind\tflags\tsize\tdate\tdestination\n");
  const WalkResult walk = WalkRecords(opened, [](const FileRecord& record, int32_t, std::string&) {
    // A record without flags shows "-", which keeps the column from being blank.
    const std::string flags = FileFlagsText(record.flags);
    std::printf("%s\t%s\t%s\t%d\t%s\t%s\n", Utf8FromCp1252(record.name).c_str(), KindText(record.kind).c_str(),
                flags.empty() ? "-" : flags.c_str(), record.dataSize, RecordDateText(record.date).c_str(),
                RecordDestinationText(record).c_str());
    return true;
  });
  // Rows are printed during the walk, before its outcome is known. Flushing puts them ahead of
  // what ReportWalk may write to stderr when both streams share one output.
  std::fflush(stdout);
  return ReportWalk("list", path, walk);
}

}  // namespace tv
