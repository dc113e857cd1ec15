// Setups the builder would not write, for the end-to-end cases. Host only;
// never shipped.
//
//   forge_setup rename PROJECT.toml ENGINE OUT INDEX=NAME...
//     Builds the project as `tolvarine build` does, after giving record INDEX
//     (0-based, in project order) the name NAME. The builder refuses names
//     that are not plain relative names; a setup carrying one anyway is what
//     a hostile download looks like.
//   forge_setup damage PROJECT.toml ENGINE OUT MARKER
//     Builds the project as `tolvarine build` does, but the first byte of
//     MARKER in the file data is changed after the record's data checksum was
//     taken and before its piece is compressed: every block and the archive
//     check out, only the record's own checksum tells. A marker deep inside a
//     large file lies in a later block than the file's start, so the damage is
//     found only after most of the file was streamed to disk.
//   forge_setup layout SETUP
//     Prints where the script block and the archive lie in the file, one
//     "script OFFSET SIZE" and one "archive OFFSET SIZE" line, so a case can
//     damage chosen bytes of them.
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Build.h"
#include "PieceCompression.h"
#include "Project.h"
#include "SetupFile.h"

namespace {

constexpr char kUsage[] =
    "usage: forge_setup rename PROJECT.toml ENGINE OUT INDEX=NAME...\n"
    "       forge_setup damage PROJECT.toml ENGINE OUT MARKER\n"
    "       forge_setup layout SETUP\n";

int Rename(int argc, char** argv) {
  tv::Project project;
  std::string error;
  if (!tv::LoadProject(argv[0], project, error)) {
    std::fprintf(stderr, "forge_setup: %s\n", error.c_str());
    return 1;
  }
  for (int i = 3; i < argc; ++i) {
    const std::string change = argv[i];
    const size_t equals = change.find('=');
    const size_t index = equals == std::string::npos ? project.files.size()
                                                     : std::strtoul(change.substr(0, equals).c_str(), nullptr, 10);
    if (index >= project.files.size()) {
      std::fprintf(stderr, "forge_setup: %s: no such record\n", change.c_str());
      return 2;
    }
    project.files[index].fields.name = change.substr(equals + 1);
  }
  if (!tv::BuildSetupFile(project, argv[1], argv[2], tv::BuildOptions{}, error)) {
    std::fprintf(stderr, "forge_setup: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int Damage(char** argv) {
  tv::Project project;
  std::string error;
  if (!tv::LoadProject(argv[0], project, error)) {
    std::fprintf(stderr, "forge_setup: %s\n", error.c_str());
    return 1;
  }
  const std::string marker = argv[3];
  tv::BuildOptions options;
  const tv::PieceCompressor plain = tv::PieceCompressorAt(9);
  options.compressor = [&](const uint8_t* data, size_t size, std::span<const size_t> cuts, std::vector<uint8_t>& out) {
    const uint8_t* found = std::search(data, data + size, marker.begin(), marker.end());
    if (found == data + size) return plain(data, size, cuts, out);
    std::vector<uint8_t> changed(data, data + size);
    changed[static_cast<size_t>(found - data)] ^= 0x20;
    return plain(changed.data(), changed.size(), cuts, out);
  };
  if (!tv::BuildSetupFile(project, argv[1], argv[2], options, error)) {
    std::fprintf(stderr, "forge_setup: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int Layout(const char* path) {
  tv::SetupFile setup;
  const tv::SetupLoadResult loaded = tv::LoadSetupFile(path, setup);
  if (loaded.status != tv::SetupLoad::kOk) {
    std::fprintf(stderr, "forge_setup: %s\n", loaded.message.c_str());
    return 1;
  }
  const size_t payload = setup.section.rawDataOffset;
  std::printf("script %zu %d\narchive %zu %d\n", payload + setup.header.scriptOffset, setup.header.scriptPackedSize,
              payload + setup.header.archiveOffset, setup.header.archiveSize);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 6 && std::strcmp(argv[1], "rename") == 0) return Rename(argc - 2, argv + 2);
  if (argc == 6 && std::strcmp(argv[1], "damage") == 0) return Damage(argv + 2);
  if (argc == 3 && std::strcmp(argv[1], "layout") == 0) return Layout(argv[2]);
  std::fputs(kUsage, stderr);
  return 2;
}
