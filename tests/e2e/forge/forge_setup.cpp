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
//   forge_setup hugeblock SETUP
//     Rewrites a setup whose archive is kept in the file so that its archive
//     is one block of zeros a few KiB short of 2 GiB (the file grows sparse):
//     lengths and checksums all agree, and reading the block asks for one
//     buffer larger than any free stretch of a 32-bit address space.
//   forge_setup layout SETUP
//     Prints where the script block and the archive lie in the file, one
//     "script OFFSET SIZE" and one "archive OFFSET SIZE" line, so a case can
//     damage chosen bytes of them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
    "       forge_setup hugeblock SETUP\n"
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

void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetU32(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<size_t>(i)];
  return value;
}

int HugeBlock(const char* path) {
  tv::SetupFile setup;
  const tv::SetupLoadResult loaded = tv::LoadSetupFile(path, setup);
  if (loaded.status != tv::SetupLoad::kOk) {
    std::fprintf(stderr, "forge_setup: %s\n", loaded.message.c_str());
    return 1;
  }
  // Fields 7 to 10 of the header follow the magic, the version text and its
  // NUL, the options, the script's packed size and two checksums.
  const size_t fields = setup.section.rawDataOffset + 4 + sizeof tv::kEngineVersion + 4 * 4;
  const size_t payloadSizeAt = fields, archiveSizeAt = fields + 8, archiveSumAt = fields + 12;
  std::vector<uint8_t>& bytes = setup.bytes;
  const size_t archiveAt = setup.section.rawDataOffset + setup.header.archiveOffset;
  if (static_cast<int32_t>(GetU32(bytes, archiveSizeAt)) != setup.header.archiveSize ||
      archiveAt + static_cast<size_t>(setup.header.archiveSize) != bytes.size()) {
    std::fprintf(stderr, "forge_setup: %s keeps no archive at its end\n", path);
    return 1;
  }
  // The payload size (the header to the archive's end) is an int32 as well:
  // the archive takes what it leaves, a few KiB short of 2 GiB, still beyond
  // any free stretch (the system's libraries lie near the middle of 4 GiB).
  const uint32_t beforeArchive = GetU32(bytes, payloadSizeAt) - static_cast<uint32_t>(setup.header.archiveSize);
  const uint32_t archive = 0x7FFFFFFFu - beforeArchive;
  const uint32_t packed = archive - tv::kArchiveBlockHeaderSize;
  if (packed < 0x7FFF0000u) {
    std::fprintf(stderr, "forge_setup: the script of %s leaves too little room for the block\n", path);
    return 1;
  }
  // The payload checksum of n zero bytes is the seed plus n; of the archive,
  // the seed plus its two header words plus its length.
  const uint32_t blockSum = tv::kChecksumSeed + packed;
  const uint32_t archiveSum = tv::kChecksumSeed + packed + blockSum + archive;
  PutU32(bytes, payloadSizeAt, beforeArchive + archive);
  PutU32(bytes, archiveSizeAt, archive);
  PutU32(bytes, archiveSumAt, archiveSum);
  bytes.resize(archiveAt + tv::kArchiveBlockHeaderSize);
  PutU32(bytes, archiveAt, packed);
  PutU32(bytes, archiveAt + 4, blockSum);
  {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
      std::fprintf(stderr, "forge_setup: cannot write %s\n", path);
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::resize_file(path, archiveAt + archive, ec);
  if (ec) {
    std::fprintf(stderr, "forge_setup: cannot grow %s: %s\n", path, ec.message().c_str());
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
  if (argc == 3 && std::strcmp(argv[1], "hugeblock") == 0) return HugeBlock(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "layout") == 0) return Layout(argv[2]);
  std::fputs(kUsage, stderr);
  return 2;
}
