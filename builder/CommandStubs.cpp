// Stand-ins for the commands whose files are not in this build yet; each one's own file
// replaces it (builder/CMakeLists.txt defines TV_HAVE_<NAME>_COMMAND when the file exists).
#include <cstdio>
#include <cstring>

#include "Commands.h"

namespace tv {

namespace {

[[maybe_unused]] int NotAvailable(int argc, char** argv, const char* usage) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::printf("usage: tolvarine %s\n\n(not available in this build)\n", usage);
      return 0;
    }
  }
  std::fprintf(stderr, "tolvarine %s: this command is not available in this build\n", argv[0]);
  return 2;
}

}  // namespace

#ifndef TV_HAVE_LIST_COMMAND
int RunList(int argc, char** argv) { return NotAvailable(argc, argv, "list setup.exe"); }
#endif
#ifndef TV_HAVE_EXTRACT_COMMAND
int RunExtract(int argc, char** argv) { return NotAvailable(argc, argv, "extract setup.exe DIR"); }
#endif
#ifndef TV_HAVE_VERIFY_COMMAND
int RunVerify(int argc, char** argv) { return NotAvailable(argc, argv, "verify setup.exe"); }
#endif

}  // namespace tv
