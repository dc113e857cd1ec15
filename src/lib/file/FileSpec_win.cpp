/*
 * Connects the expansion of file specifications to the real system: directory checks, environment
 * variables and disk listings. One stateless object serves all callers. Text is widened for the
 * system call and narrowed again afterwards, while listings arrive as two parallel arrays that are
 * merged into matches.
 */
#include "lib/file/FileSpec.h"

#include <windows.h>

#include <vector>

#include "lib/file/Directories.h"
#include "lib/file/FileListing.h"
#include "lib/file/PathEncoding.h"

namespace tv {
namespace {

constexpr DWORD kMaxExpandedBytes = 32000;

class SystemEnvironment final : public FileSpecEnvironment {
 public:
  bool DirectoryExists(const String& path) override { return tv::DirectoryExists(path.c_str()); }

  String ExpandVariables(const String& line) override {
    if (!line.Contains('%')) return line;
    String wide = WidePath(line);
    std::vector<wchar_t> buffer(kMaxExpandedBytes / sizeof(wchar_t));
    // The count returned includes the terminating null, hence n - 1 below. A result larger than
    // the buffer (16,000 characters) is the size needed, not text, so the line is then returned
    // unexpanded, as on failure.
    DWORD n = ExpandEnvironmentStringsW(wide.w_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0 || n > buffer.size()) return line;
    return EightBitPath(buffer.data(), static_cast<int32_t>(n - 1));
  }

  bool List(const String& specification, bool recursive, uint32_t listOptions, Vector<FileSpecMatch>& out) override {
    // Sorting and trimming happen once over the whole result.
    uint32_t options = (listOptions & (listopt::kDirectories | listopt::kDirectoriesOnly | listopt::kNoPump |
                                       listopt::kLocalTimes | listopt::kSkipShellFiles)) |
                       (recursive ? listopt::kRecurse : 0);
    Vector<FileInfo> infos;
    Array paths;
    // A cancelled listing leaves out untouched, since matches are appended only after this check.
    if (ListFiles(specification.c_str(), options, &infos, &paths) == kListingCancelled) return false;
    for (int32_t i = 0; i < infos.Count(); ++i) {
      FileSpecMatch& match = out.Append();
      match.path = paths[i];
      match.size = infos[i].Size();
      match.lastWrite = infos[i].lastWrite;
    }
    return true;
  }
};

}  // namespace

FileSpecEnvironment& SystemFileSpecEnvironment() {
  static SystemEnvironment environment;
  return environment;
}

}  // namespace tv
