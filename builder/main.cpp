// tolvarine: builds setup executables from project files and inspects built ones.
#include <cstdio>
#include <cstring>

#include "Commands.h"
#include "payload/PayloadFormat.h"

namespace {

constexpr char kUsage[] =
    "usage: tolvarine COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  build PROJECT.toml [-o setup.exe] [--engine engine.exe]   build an installer\n"
    "  dump setup.exe [--json]        print the settings as a project file (or JSON)\n"
    "  list setup.exe                 list the file records\n"
    "  extract setup.exe DIR          write the files of the archive into DIR\n"
    "  verify setup.exe               check every checksum and size\n"
    "  lint setup.exe|project.toml    report what will hurt an unattended install\n"
    "  diff a.exe b.exe               print the settings, texts and records that differ\n"
    "\n"
    "  --version                      the builder's version and the payload version it writes\n"
    "\n"
    "'tolvarine COMMAND --help' describes one command.\n";

struct Command {
  const char* name;
  int (*run)(int, char**);
};

constexpr Command kCommands[] = {
    {"build", tv::RunBuild},     {"dump", tv::RunDump},     {"list", tv::RunList},
    {"extract", tv::RunExtract}, {"verify", tv::RunVerify}, {"lint", tv::RunLint},
    {"diff", tv::RunDiff},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* name = argv[1];
  if (!std::strcmp(name, "--help") || !std::strcmp(name, "-h") || !std::strcmp(name, "help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!std::strcmp(name, "--version")) {
    std::printf("tolvarine %s (payload version %s)\n", TV_BUILDER_VERSION, tv::kEngineVersion);
    return 0;
  }
  for (const Command& command : kCommands) {
    if (!std::strcmp(name, command.name)) return command.run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "tolvarine: unknown command '%s'\n\n%s", name, kUsage);
  return 2;
}
