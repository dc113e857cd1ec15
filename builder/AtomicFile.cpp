/*
 * Writes a file under a temporary name and moves it into place at the end. The order is Open,
 * Write as often as needed, then Commit, with Close before it if the temporary file is to be used
 * first.
 */
#include "AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace tv {

namespace fs = std::filesystem;

namespace {

// The streams leave the system's reason in errno; a full disk, a missing
// folder and a denied write need different remedies.
std::string Reason() {
  const int code = errno;
  return code != 0 ? std::strerror(code) : "unknown error";
}

}  // namespace

AtomicFile::AtomicFile(fs::path target) : target_(std::move(target)) {
  temporary_ = target_;
  // Appends to the name: "setup.exe" becomes "setup.exe.partial" in the same folder.
  temporary_ += ".partial";
}

AtomicFile::~AtomicFile() {
  if (committed_) return;
  // Closed first, since Windows does not normally delete an open file.
  if (stream_.is_open()) stream_.close();
  std::error_code ignored;
  fs::remove(temporary_, ignored);
}

bool AtomicFile::Open(std::string& error) {
  // Cleared so that Reason cannot report an older error.
  errno = 0;
  stream_.open(temporary_, std::ios::binary | std::ios::trunc);
  if (!stream_) {
    error = "cannot create " + temporary_.string() + ": " + Reason();
    return false;
  }
  return true;
}

bool AtomicFile::Write(const void* data, size_t size, std::string& error) {
  errno = 0;
  if (size) stream_.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!stream_) {
    error = "cannot write " + temporary_.string() + ": " + Reason();
    return false;
  }
  return true;
}

bool AtomicFile::Close(std::string& error) {
  // Lets Commit follow an explicit Close.
  if (!stream_.is_open()) return true;
  errno = 0;
  stream_.close();
  // Closing flushes buffered bytes, so a full disk may show only here.
  if (stream_.fail()) {
    error = "cannot write " + temporary_.string() + ": " + Reason();
    return false;
  }
  return true;
}

bool AtomicFile::Commit(std::string& error) {
  if (!Close(error)) return false;
  std::error_code ec;
  fs::rename(temporary_, target_, ec);
  if (ec) {
    error = "cannot rename " + temporary_.string() + " to " + target_.string() + ": " + ec.message();
    return false;
  }
  committed_ = true;
  return true;
}

}  // namespace tv
