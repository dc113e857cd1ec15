// Shared pieces of the builder tests: the stand-in engine's bytes and scratch folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/Paths.h"

namespace tvtest {

// Returns an empty vector if the file cannot be opened, so callers have to check for that where it
// matters.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Creates missing parent folders first and replaces an existing file, leaving no tail of longer
// old contents.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Goes through the binary writer, so line ends stay as given on each platform.
inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

inline std::string StandInEnginePath() { return HostPath(TV_STAND_IN_ENGINE); }

inline std::vector<uint8_t> StandInEngine() { return ReadBytes(StandInEnginePath()); }

// A fresh folder under the build tree named after the test, removed when it goes.
class ScratchFolder {
 public:
  // Clears what an interrupted run may have left. Tests running at the same time need different
  // names, or one would delete the folder of the other.
  explicit ScratchFolder(const std::string& name)
      : path_(std::filesystem::path(HostPath(std::string(TV_BINARY_DIR) + "/tests/builder/scratch/" + name))) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    // Unlike the removal, this call throws on failure, so a test does not go on without its
    // folder.
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tvtest
