// tolvarine verify setup.exe: every check the engine makes on its payload.
#include <cstdio>
#include <string>
#include <vector>

#include "ArchiveCommand.h"
#include "Commands.h"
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
    "code and exits 1.\n";

}  // namespace

int RunVerify(int argc, char** argv) {
  if (WantsHelp(argc, argv)) {
    std::fputs(kVerifyHelp, stdout);
    return kCommandOk;
  }
  if (argc != 2 || argv[1][0] == '-') {
    std::fputs(kVerifyHelp, stderr);
    return kCommandFailed;
  }
  const std::string path = argv[1];
  OpenedSetup opened;
  if (const int code = OpenSetupArchive("verify", path, opened); code != kCommandOk) return code;

  // The engine image, as the engine builds it right after the script.
  const std::vector<uint8_t>& bytes = opened.setup.bytes;
  MemoryByteSource file(bytes.data(), bytes.size());
  EngineImageRequest request;
  request.productOptions = opened.setup.header.productOptions;
  request.checkEngine = opened.settings.HasScriptOption(ScriptOption::kEngineCheck);
  request.engineChecksum = opened.setup.header.engineChecksum;
  PayloadSection section = opened.setup.section;
  if (opened.settings.ArchiveInFile != 0) {
    section.payloadEnd = uint64_t{section.rawDataOffset} + opened.setup.header.archiveOffset +
                         static_cast<uint64_t>(opened.setup.header.archiveSize);
  }
  std::vector<uint8_t> image(static_cast<size_t>(EngineImageBufferSize(file, section, request.productOptions)));
  EngineImage built;
  const CorruptionCode imageCode = BuildEngineImage(file, section, request, image.data(), image.size(), built);
  if (imageCode != CorruptionCode::kNone) {
    std::fprintf(stderr, "tolvarine verify: %s: %s\n", path.c_str(), CorruptionMessage(imageCode).c_str());
    return kCommandCorrupt;
  }

  int64_t files = 0;
  int64_t bytesInFiles = 0;
  const WalkResult walk = WalkRecords(opened, [&](const FileRecord& record, int32_t, std::string&) {
    ++files;
    bytesInFiles += record.dataSize;
    return true;
  });
  const int code = ReportWalk("verify", path, walk);
  if (code == kCommandOk)
    std::printf("OK: %lld files, %lld bytes\n", static_cast<long long>(files),
                static_cast<long long>(bytesInFiles));
  return code;
}

}  // namespace tv
