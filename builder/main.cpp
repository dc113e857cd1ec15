// tolvarine: builds setup executables from project files and inspects built ones.
#include <cstdio>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
    "  winget setup.exe [--id ID] [--url URL]   write the winget manifests of a setup\n"
    "\n"
    "  --version                      the builder's version and the payload version it writes\n"
    "\n"
    "setup.exe's own command line (what an installer built here accepts):\n"
    "  /a                  automatic mode: every page and question takes its default\n"
    "  /q                  quiet mode: automatic, no window, no box that waits, no restart\n"
    "                      by itself; exit codes 0 done, 3010 restart needed, 1602 cancelled,\n"
    "                      1618 another installation running, 1633 Windows not supported,\n"
    "                      1638 newer version installed, 1620 damaged installer,\n"
    "                      1639 bad command line, 1603 any other failure\n"
    "  /log:\"file\"         write the run's log (UTF-8) to file; in quiet mode without it the\n"
    "                      log goes to a folder of its own under %Temp%\n"
    "  /d:\"dir\"  /n:\"name\"  /r:\"program\"  /b1: /b2: /b3:\"commands\"  /u:\"name\"  MIN\n"
    "                      as the engine's usage text describes them (/q and /log: work with\n"
    "                      /u:\"name\" too); without /q every exit code is as before\n"
    "\n"
    "'tolvarine COMMAND --help' describes one command.\n";

struct Command {
  const char* name;
  int (*run)(int, char**);
};

constexpr Command kCommands[] = {
    {"build", tv::RunBuild},   {"dump", tv::RunDump}, {"list", tv::RunList}, {"extract", tv::RunExtract},
    {"verify", tv::RunVerify}, {"lint", tv::RunLint}, {"diff", tv::RunDiff}, {"winget", tv::RunWinget},
};

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Pieces and their packed bytes (megabytes each) come and go on every
  // compressing thread. glibc would serve them from per-thread arenas once the
  // first was freed, and an arena keeps what it once held: on 16 threads the
  // process grew to nearly twice the pieces in flight. Mapped and unmapped
  // one by one instead, the memory follows what is live.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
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
