// What list, extract and verify share: a setup file opened down to its archive
// (header and script decoded with the engine's checks), the records walked
// with the engine's reader, and failures reported with the engine's codes.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "SetupFile.h"
#include "payload/ArchiveReader.h"
#include "payload/FileRecord.h"
#include "payload/Settings.h"

namespace tv {

// Exit codes of the three commands.
inline constexpr int kCommandOk = 0;
inline constexpr int kCommandCorrupt = 1;  // the engine would refuse the setup (a code is printed)
inline constexpr int kCommandFailed = 2;   // bad arguments, or a file that cannot be read or written

struct OpenedSetup {
  SetupFile setup;
  Settings settings;
  ArchiveFacts facts;
  ArchiveOptions options;
  std::span<const uint8_t> archive;  // the bytes the engine would read, in section or file
};

// Loads and decodes `path`; on failure prints "tolvarine COMMAND: ..." and returns the exit code.
int OpenSetupArchive(const char* command, const std::string& path, OpenedSetup& opened);
// The same for a setup already loaded into opened.setup, without a message: the
// script's corruption code, or kNone with the archive facts filled in.
CorruptionCode OpenLoadedSetup(OpenedSetup& opened);

// Called for each record in archive order; false (with a message) stops the walk as a
// failure of the command itself, not of the setup.
using RecordVisitor = std::function<bool(const FileRecord& record, int32_t index, std::string& error)>;

struct WalkResult {
  ArchiveResult archive;  // a corruption code, as the engine would report it
  bool visitorFailed = false;
  std::string error;  // the visitor's message
};

// Checks the whole archive, then reads and parses every record as the engine does,
// including the target rule (a record with no destination and no default folder is
// error 110), and the end checks 80 and 83.
WalkResult WalkRecords(const OpenedSetup& opened, const RecordVisitor& visit);

// The corruption message of a failed walk; a refused record name adds which
// record it was, its name and why it was refused.
std::string ArchiveCorruptionMessage(const ArchiveResult& result);

// Prints the outcome of a walk for `command` and returns its exit code.
int ReportWalk(const char* command, const std::string& path, const WalkResult& walk);

// "2024-03-31 01:30:15" (UTC), or "-" for a record without a date.
std::string RecordDateText(const FileStamp& date);

// The destination text, or where the kind puts the file without one.
std::string RecordDestinationText(const FileRecord& record);

// True when argv holds --help or -h.
bool WantsHelp(int argc, char** argv);

}  // namespace tv
