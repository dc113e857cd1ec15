// tolvarine extract setup.exe DIR: the data of every file record, written under DIR.
//
// Record names come from the setup file, which is outside input: the reader refuses a
// name that is not a plain relative name as a corrupt record, each other name becomes
// a path inside DIR or is refused (ExtractRelativePath), and no existing symbolic link
// inside DIR is followed, so nothing is ever written outside DIR.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>
#include <string>
#include <system_error>

#include "ArchiveCommand.h"
#include "Commands.h"
#include "RecordText.h"
#include "payload/ArchiveExtractPath.h"

namespace tv {

namespace {

namespace fs = std::filesystem;

constexpr char kExtractHelp[] =
    "usage: tolvarine extract setup.exe DIR\n"
    "\n"
    "Writes the data of every file record of a setup executable under DIR (created when\n"
    "missing), at DIR/<record name> with its folders, and gives each file its record's\n"
    "date. The records are checked as the engine reads them: a name that could leave\n"
    "DIR (\"..\", an absolute path, a drive letter, a device name) is a corrupt record.\n"
    "On corruption the engine's error code is printed and the exit code is 1. Names\n"
    "holding characters that Windows refuses in file names are not extracted.\n";

fs::path Utf8Path(const std::string& utf8) {
  return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The record's date (UTC) as a file time; false for no date or an impossible one.
bool RecordFileTime(const FileStamp& date, fs::file_time_type& time) {
  if (!date.HasDate() || !date.HasTime()) return false;
  if (date.year < 1601 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31 ||
      date.hour > 23 || date.minute < 0 || date.minute > 59 || date.second < 0 || date.second > 60)
    return false;
  const int64_t seconds =
      DaysFromCivil(date.year, date.month, date.day) * 86400 + date.hour * 3600 + date.minute * 60 + date.second;
  const std::chrono::sys_seconds utc{std::chrono::seconds{seconds}};
  time = fs::file_time_type::clock::from_sys(utc);
  return true;
}

// No component of target below root may be an existing symbolic link: following one
// could lead outside root.
bool PassesNoLink(const fs::path& root, const fs::path& relative) {
  fs::path at = root;
  for (const fs::path& part : relative) {
    at /= part;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(at, ec);
    if (ec || !fs::exists(status)) return true;  // nothing further exists yet
    if (fs::is_symlink(status)) return false;
  }
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

int RunExtract(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(kExtractHelp, stdout);
    return kCommandOk;
  }
  if (argc != 3 || argv[1][0] == '-' || argv[2][0] == '-') {
    std::fputs(kExtractHelp, stderr);
    return kCommandFailed;
  }
  const std::string path = argv[1];
  const fs::path root = fs::path(argv[2]);
  OpenedSetup opened;
  if (const int code = OpenSetupArchive("extract", path, opened); code != kCommandOk) return code;
  std::error_code ec;
  fs::create_directories(root, ec);
  if (ec || !fs::is_directory(root)) {
    std::fprintf(stderr, "tolvarine extract: cannot create the folder %s\n", argv[2]);
    return kCommandFailed;
  }

  int64_t written = 0;
  int refused = 0;
  std::set<std::string> seen;  // lower case: names that differ only in case are one file on Windows
  const WalkResult walk = WalkRecords(opened, [&](const FileRecord& record, int32_t index, std::string& error) {
    const std::string shown = Utf8FromCp1252(record.name);
    std::string relative, reason;
    if (!ExtractRelativePath(record.name, relative, reason)) {
      std::fprintf(stderr, "tolvarine extract: record %d \"%s\" not extracted: %s\n", index + 1, shown.c_str(),
                   reason.c_str());
      ++refused;
      return true;
    }
    if (!seen.insert(Lower(relative)).second)
      std::fprintf(stderr,
                   "tolvarine extract: record %d \"%s\": a file of that name was already "
                   "extracted; this one replaces it\n",
                   index + 1, shown.c_str());
    const fs::path relativePath = Utf8Path(relative);
    if (!PassesNoLink(root, relativePath)) {
      std::fprintf(stderr,
                   "tolvarine extract: record %d \"%s\" not extracted: the path passes a "
                   "symbolic link\n",
                   index + 1, shown.c_str());
      ++refused;
      return true;
    }
    const fs::path target = root / relativePath;
    std::error_code dirError;
    fs::create_directories(target.parent_path(), dirError);
    errno = 0;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (out && record.stream == nullptr)
      out.write(reinterpret_cast<const char*>(record.data), static_cast<std::streamsize>(record.dataSize));
    // A file spanning blocks arrives piece by piece; should the archive fail
    // on the way, nothing of the file stays and the walk reports the fault.
    std::span<const uint8_t> piece;
    while (out && record.stream != nullptr) {
      if (!record.stream->NextPiece(piece)) {
        out.close();
        std::error_code removeError;
        fs::remove(target, removeError);
        return true;
      }
      if (piece.empty()) break;
      out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    }
    out.close();
    if (!out) {
      error = "cannot write " + target.string() + ": " + (errno ? std::strerror(errno) : "unknown error");
      return false;
    }
    fs::file_time_type time;
    std::error_code timeError;
    if (RecordFileTime(record.date, time)) fs::last_write_time(target, time, timeError);
    ++written;
    return true;
  });
  const int code = ReportWalk("extract", path, walk);
  if (code != kCommandOk) return code;
  std::printf("extracted %lld files to %s\n", static_cast<long long>(written), argv[2]);
  if (refused > 0) {
    std::fprintf(stderr, "tolvarine extract: %d records were not extracted\n", refused);
    return kCommandFailed;
  }
  return kCommandOk;
}

}  // namespace tv
