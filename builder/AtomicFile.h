// Writing an output file whole or not at all: the bytes go to a temporary file beside the
// target, which is renamed over the target only once everything was written; a guard
// removes the temporary file on every other way out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace tv {

class AtomicFile {
 public:
  explicit AtomicFile(std::filesystem::path target);
  ~AtomicFile();  // removes the temporary file unless Commit succeeded
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  bool Open(std::string& error);
  bool Write(const void* data, size_t size, std::string& error);
  // Ends the writing, so that the temporary file can be read or changed whole before Commit.
  bool Close(std::string& error);
  bool Commit(std::string& error);

  const std::filesystem::path& TemporaryPath() const { return temporary_; }

 private:
  std::filesystem::path target_;
  std::filesystem::path temporary_;
  std::ofstream stream_;
  bool committed_ = false;
};

}  // namespace tv
