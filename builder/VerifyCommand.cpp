// tolvarine verify setup.exe: every check the engine makes on its payload.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ArchiveCommand.h"
#include "Commands.h"
#include "Verify.h"
#include "payload/ByteSource.h"
#include "payload/PeSections.h"

namespace tv {

namespace {

constexpr char kVerifyHelp[] =
    "usage: tolvarine verify setup.exe\n"
    "\n"
    "Checks a setup executable as the engine does: the section table, every header\n"
    "field, the installation script, the engine checksum when the script asks for it,\n"
    "the archive checksum, every block's size and checksum, every record and every\n"
    "file's size and checksum. Prints \"OK\" and exits 0, or prints the engine's error\n"
    "code and exits 1. A certificate table that a signer appended is read as the engine\n"
    "reads it: it is no part of an archive kept in the file.\n";

// The file and byte counts stay at zero in this outcome.
VerifyOutcome Corrupt(CorruptionCode code) {
  VerifyOutcome outcome;
  outcome.status = VerifyOutcome::Status::kCorrupt;
  outcome.code = code;
  outcome.message = CorruptionMessage(code);
  return outcome;
}

}  // namespace

// Runs the stages in order: section and header, then OpenLoadedSetup, then engine image and
// archive. The first failure ends the run, so the outcome carries the code of the earliest stage
// that failed.
VerifyOutcome VerifySetupBytes(std::vector<uint8_t> bytes) {
  OpenedSetup opened;
  const SetupLoadResult loaded = ParseSetupBytes(std::move(bytes), opened.setup);
  switch (loaded.status) {
    case SetupLoad::kOk:
      break;
    case SetupLoad::kCorrupt:
      return Corrupt(loaded.code);
    case SetupLoad::kNoInstallationData:
    case SetupLoad::kVersionMismatch:
    // These endings have no corruption code, so the parser's message is passed on as it is.
    // ParseSetupBytes itself never returns kCannotRead; the case keeps the switch complete.
    case SetupLoad::kCannotRead: {
      VerifyOutcome outcome;
      outcome.status = loaded.status == SetupLoad::kVersionMismatch      ? VerifyOutcome::Status::kVersionMismatch
                       : loaded.status == SetupLoad::kNoInstallationData ? VerifyOutcome::Status::kNoInstallationData
                                                                         : VerifyOutcome::Status::kReadFailed;
      outcome.message = loaded.message;
      return outcome;
    }
  }
  if (const CorruptionCode code = OpenLoadedSetup(opened); code != CorruptionCode::kNone) return Corrupt(code);
  return VerifyOpenedSetup(opened);
}

// Builds the engine image first and then walks the archive's records. The image is thrown away
// afterwards; only the resulting code matters here.
VerifyOutcome VerifyOpenedSetup(const OpenedSetup& opened) {
  // The engine image, as the engine builds it right after the script.
  const std::vector<uint8_t>& file = opened.setup.bytes;
  MemoryByteSource source(file.data(), file.size());
  EngineImageRequest request;
  request.productOptions = opened.setup.header.productOptions;
  // The engine checksum is compared only on the script's request, so the settings must have been
  // decoded before this point.
  request.checkEngine = opened.settings.HasScriptOption(ScriptOption::kEngineCheck);
  request.engineChecksum = opened.setup.header.engineChecksum;
  PayloadSection section = opened.setup.section;
  // For an archive kept in the file, the payload's end is worked out as a file position:
  // rawDataOffset 1024, archiveOffset 5000 and archiveSize 20000 give 26024. The first operand is
  // widened to 64 bits so that the sum cannot wrap at 32. The change is made on a copy, as opened
  // is const.
  if (opened.settings.ArchiveInFile != 0) {
    section.payloadEnd = uint64_t{section.rawDataOffset} + opened.setup.header.archiveOffset +
                         static_cast<uint64_t>(opened.setup.header.archiveSize);
  }
  // The buffer size must be asked for with the same section and options that BuildEngineImage gets
  // below, so this has to follow the payloadEnd adjustment.
  std::vector<uint8_t> image(static_cast<size_t>(EngineImageBufferSize(source, section, request.productOptions)));
  EngineImage built;
  const CorruptionCode imageCode = BuildEngineImage(source, section, request, image.data(), image.size(), built);
  if (imageCode != CorruptionCode::kNone) return Corrupt(imageCode);

  VerifyOutcome outcome;
  // The callback only tallies the records and their sizes; what the walk found wrong comes back in
  // walk.archive.
  const WalkResult walk = WalkRecords(opened, [&outcome](const FileRecord& record, int32_t, std::string&) {
    ++outcome.files;
    outcome.bytesInFiles += record.dataSize;
    return true;
  });
  // Tested before Ok() so that a failed read is not reported as a corrupt setup. The outcome
  // returned here keeps the counts reached so far, whereas the corrupt one below starts from zero.
  if (walk.archive.readFailed) {
    outcome.status = VerifyOutcome::Status::kReadFailed;
    outcome.message = ArchiveReadFailureText(walk.archive);
    return outcome;
  }
  if (!walk.archive.Ok()) {
    VerifyOutcome corrupt = Corrupt(walk.archive.code);
    // Replaces the general text from Corrupt with the archive's own message; the code stays the
    // same.
    corrupt.message = ArchiveCorruptionMessage(walk.archive);
    return corrupt;
  }
  outcome.status = VerifyOutcome::Status::kOk;
  return outcome;
}

// Wrong usage and an unreadable file end with kCommandFailed. Every outcome that is not Ok ends
// with kCommandCorrupt, a version mismatch or missing installation data included.
int RunVerify(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(kVerifyHelp, stdout);
    return kCommandOk;
  }
  // Takes exactly one argument after argv[0]. One that starts with '-' is refused as an unknown
  // option, so a file with such a name needs a prefix such as "./".
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(kVerifyHelp, stderr);
    return kCommandFailed;
  }
  const std::string path = argv[1];
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Buffer iterators reach the end of the file without setting the stream's failbit, so a fully
  // read or an empty file is not taken for a failure here; an empty one goes on to the parser.
  if (!in || in.bad()) {
    std::fprintf(stderr, "tolvarine verify: cannot read %s\n", path.c_str());
    return kCommandFailed;
  }
  const VerifyOutcome outcome = VerifySetupBytes(std::move(bytes));
  if (!outcome.Ok()) {
    std::fprintf(stderr, "tolvarine verify: %s: %s\n", path.c_str(), outcome.message.c_str());
    return kCommandCorrupt;
  }
  std::printf("OK: %lld files, %lld bytes\n", static_cast<long long>(outcome.files),
              static_cast<long long>(outcome.bytesInFiles));
  return kCommandOk;
}

}  // namespace tv
