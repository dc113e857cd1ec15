// Stand-ins for the commands whose files are not in this build yet; each one's own file
// replaces it (builder/CMakeLists.txt defines TV_HAVE_<NAME>_COMMAND when the file exists).
#include <cstdio>

#include "Commands.h"

namespace tv {

namespace {

[[maybe_unused]] int NotAvailable(const char* name) {
  std::fprintf(stderr, "tolvarine %s: this command is not available in this build\n", name);
  return 2;
}

}  // namespace

#ifndef TV_HAVE_LIST_COMMAND
int RunList(int, char**) { return NotAvailable("list"); }
#endif
#ifndef TV_HAVE_EXTRACT_COMMAND
int RunExtract(int, char**) { return NotAvailable("extract"); }
#endif
#ifndef TV_HAVE_VERIFY_COMMAND
int RunVerify(int, char**) { return NotAvailable("verify"); }
#endif

}  // namespace tv
