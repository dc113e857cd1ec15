// tolvarine diff a.exe b.exe: what changed between two releases.
#include <cstdio>
#include <string>

#include "ArchiveCommand.h"
#include "Commands.h"
#include "InstallerDiff.h"

namespace tv {

namespace {

// Kept apart from the 1 and 2 that the help text gives to corrupt and unreadable input, so a
// script can tell a difference from a failure.
constexpr int kDiffDifferent = 3;

constexpr char kDiffHelp[] =
    "usage: tolvarine diff a.exe b.exe\n"
    "\n"
    "Prints what differs between two installers, one line each: the settings and\n"
    "texts under their project-file keys, then the records, paired by name and target:\n"
    "  setting product.version: \"1.0\" -> \"1.1\"\n"
    "  record doc\\a.txt: size 10 -> 12, data, date ... -> ...\n"
    "  record + doc\\new.txt (120 bytes)\n"
    "  record - old.txt\n"
    "Either file may also be a project (.toml); its records then carry no data\n"
    "checksum. Exit code 0 when they are the same, 3 when they differ, 1 for a corrupt\n"
    "setup, 2 when a file cannot be read.\n";

}  // namespace

int RunDiff(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(kDiffHelp, stdout);
    return kCommandOk;
  }
  // The count of 3 includes the command's own name. There are no options besides help, so an
  // argument with a leading dash is refused rather than opened as a file.
  if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
    std::fputs(kDiffHelp, stderr);
    return kCommandFailed;
  }
  InstallerFacts a, b;
  // The first file that fails to load decides the exit code, and nothing is compared.
  if (const int code = LoadInstallerFacts("diff", argv[1], a); code != kCommandOk) return code;
  if (const int code = LoadInstallerFacts("diff", argv[2], b); code != kCommandOk) return code;
  if (a.fromProject != b.fromProject) {
    // A project knows no data checksums: leave them out of the comparison.
    for (InstalledRecord& r : a.records) r.checksum = 0;
    // Clearing both sides makes the checksums equal whichever of the two is the project.
    for (InstalledRecord& r : b.records) r.checksum = 0;
  }
  const std::vector<std::string> lines = DiffInstallers(a, b);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  // The exit code rests on the printed lines alone: no line means the same.
  return lines.empty() ? kCommandOk : kDiffDifferent;
}

}  // namespace tv
