#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "AtomicFile.h"
#include "Build.h"
#include "Commands.h"
#include "PayloadParts.h"
#include "PeAppend.h"
#include "lib/text/TextHash.h"
#include "payload/ArchiveWriter.h"
#include "payload/PayloadHeader.h"

namespace tv {

namespace fs = std::filesystem;

namespace {

constexpr char kBuildHelp[] =
    "usage: tolvarine build PROJECT.toml [-o setup.exe] [--engine engine.exe] [--quiet]\n"
    "\n"
    "Packs the project's files and settings into a payload and writes it, as a .setup\n"
    "section, into a copy of the engine executable.\n"
    "\n"
    "  -o, --output FILE   the installer to write (default: [build] output, else setup.exe)\n"
    "  --engine FILE       the engine executable (default: [build] engine, else\n"
    "                      $TOLVARINE_ENGINE, else engine.exe beside tolvarine)\n"
    "  --quiet             no progress line\n";

// Payloads at least this big show a progress line while they are packed.
constexpr uint64_t kProgressThreshold = 16u * 1024u * 1024u;

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& bytes, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path.string();
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + path.string();
    return false;
  }
  return true;
}

// Reads a source file piece by piece as the archive writer asks for its data.
RecordDataReader FileReader(const fs::path& path) {
  auto stream = std::make_shared<std::ifstream>();
  return [path, stream](uint64_t offset, uint8_t* out, size_t size) {
    if (!stream->is_open()) stream->open(path, std::ios::binary);
    if (!*stream) return false;
    stream->clear();
    stream->seekg(static_cast<std::streamoff>(offset));
    stream->read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(size));
    return stream->gcount() == static_cast<std::streamsize>(size);
  };
}

}  // namespace

bool BuildSetupBytes(const Project& project, const std::vector<uint8_t>& engine,
                     const BuildOptions& options, std::vector<uint8_t>& setup, std::string& error) {
  const Settings& settings = project.settings;
  const uint8_t* key = project.cipherKey ? project.cipherKey->data() : nullptr;
  uint32_t productOptions = settings.ProductOptions;
  productOptions = key ? (productOptions | ProductOption::kEnciphered)
                       : (productOptions & ~ProductOption::kEnciphered);

  std::vector<ArchiveRecord> records;
  records.reserve(project.files.size());
  for (const ProjectFile& file : project.files) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(file.source, ec);
    if (ec) {
      error = "cannot read source file " + file.source.string();
      return false;
    }
    ArchiveRecord record;
    record.fields = file.fields;
    record.dataSize = static_cast<int64_t>(size);
    record.readData = FileReader(file.source);
    records.push_back(std::move(record));
  }
  ArchiveWriteOptions archiveOptions;
  archiveOptions.compress = settings.HasScriptOption(ScriptOption::kCompressedArchive);
  archiveOptions.cipherKey = key;
  archiveOptions.threads = options.threads;
  archiveOptions.progress = options.progress;
  ArchiveOutput archive;
  if (!WriteArchive(records, archiveOptions, archive, error)) return false;

  std::vector<uint8_t> script;
  uint32_t scriptChecksum = 0;
  Settings stored = settings;
  stored.ProductOptions = productOptions;
  ScriptWriteError scriptError;
  if (!WriteScriptBlock(stored, key, script, scriptChecksum, &scriptError)) {
    error = "settings: " + scriptError.field + ": " + scriptError.message;
    return false;
  }
  if (script.empty() || script.size() > static_cast<size_t>(kMaxScriptPackedSize)) {
    error = "the installation script block is " + std::to_string(script.size()) +
            " bytes; the engine accepts 1 to " + std::to_string(kMaxScriptPackedSize);
    return false;
  }

  const size_t headerSize = PayloadHeaderSize(archive.sizeList.size(), key != nullptr);
  const uint64_t payloadSize = uint64_t{headerSize} + script.size() + archive.bytes.size();
  if (payloadSize > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    error = "the payload is " + std::to_string(payloadSize) + " bytes; at most 2 GiB fit";
    return false;
  }

  SectionPlan plan;
  if (!PlanSetupSection(engine, payloadSize, settings.ArchiveInFile != 0, plan, error)) return false;
  setup = EngineWithSection(engine, plan);
  // The engine checksum covers what the engine later reads back as its image: everything
  // before the section's raw data from the byte after the PE checksum field.
  const size_t checkFrom = size_t{plan.peHeaderOffset} + kPeEngineChecksumStart;
  const uint32_t engineChecksum =
      TextHash(setup.data() + checkFrom, static_cast<int32_t>(setup.size() - checkFrom));

  PayloadHeaderFields fields;
  fields.productOptions = productOptions;
  fields.scriptPackedSize = static_cast<int32_t>(script.size());
  fields.scriptChecksum = scriptChecksum;
  fields.engineChecksum = engineChecksum;
  fields.payloadSize = static_cast<int32_t>(payloadSize);
  fields.archiveSize = static_cast<int32_t>(archive.bytes.size());
  fields.archiveChecksum = archive.checksum;
  fields.cipherKey = key;
  ByteSink header;
  EncodePayloadHeader(fields, archive.sizeList, header);

  setup.reserve(setup.size() + plan.rawSize);
  setup.insert(setup.end(), header.Data(), header.Data() + header.Size());
  setup.insert(setup.end(), script.begin(), script.end());
  setup.insert(setup.end(), archive.bytes.begin(), archive.bytes.end());
  setup.resize(setup.size() + SectionPadding(plan, payloadSize), 0);
  return true;
}

bool BuildSetupFile(const Project& project, const fs::path& engine, const fs::path& output,
                    const BuildOptions& options, std::string& error) {
  std::vector<uint8_t> engineBytes;
  if (!ReadWholeFile(engine, engineBytes, error)) return false;
  std::vector<uint8_t> setup;
  if (!BuildSetupBytes(project, engineBytes, options, setup, error)) return false;
  AtomicFile file(output);
  return file.Open(error) && file.Write(setup.data(), setup.size(), error) && file.Commit(error);
}

namespace {

fs::path DefaultEngine(const char* self) {
  if (const char* fromEnvironment = std::getenv("TOLVARINE_ENGINE")) {
    if (*fromEnvironment) return fs::path(fromEnvironment);
  }
  return fs::path(self).parent_path() / "engine.exe";
}

}  // namespace

int RunBuild(int argc, char** argv) {
  std::string projectPath;
  fs::path output;
  fs::path engine;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      std::fputs(kBuildHelp, stdout);
      return 0;
    }
    if ((!std::strcmp(arg, "-o") || !std::strcmp(arg, "--output")) && i + 1 < argc) {
      output = argv[++i];
    } else if (!std::strcmp(arg, "--engine") && i + 1 < argc) {
      engine = argv[++i];
    } else if (!std::strcmp(arg, "--quiet")) {
      quiet = true;
    } else if (arg[0] == '-' || !projectPath.empty()) {
      std::fprintf(stderr, "tolvarine build: unexpected argument '%s'\n\n%s", arg, kBuildHelp);
      return 2;
    } else {
      projectPath = arg;
    }
  }
  if (projectPath.empty()) {
    std::fputs(kBuildHelp, stderr);
    return 2;
  }
  Project project;
  std::string error;
  if (!LoadProject(projectPath, project, error)) {
    std::fprintf(stderr, "tolvarine build: %s\n", error.c_str());
    return 1;
  }
  if (engine.empty()) engine = project.engine;
  // main hands each command the arguments after the program's own path, which is argv[-1].
  if (engine.empty()) engine = DefaultEngine(argv[-1] ? argv[-1] : "tolvarine");
  if (output.empty()) output = project.output.empty() ? fs::path("setup.exe") : project.output;

  BuildOptions options;
  bool progressShown = false;
  if (!quiet) {
    options.progress = [&progressShown](uint64_t done, uint64_t total) {
      if (total < kProgressThreshold) return;
      progressShown = true;
      std::fprintf(stderr, "\rpacking: %3u%% (%llu of %llu MiB)",
                   static_cast<unsigned>(total ? done * 100 / total : 100),
                   static_cast<unsigned long long>(done >> 20),
                   static_cast<unsigned long long>(total >> 20));
      std::fflush(stderr);
    };
  }
  const bool built = BuildSetupFile(project, engine, output, options, error);
  if (progressShown) std::fputc('\n', stderr);
  if (!built) {
    std::fprintf(stderr, "tolvarine build: %s\n", error.c_str());
    return 1;
  }
  if (!quiet) {
    std::printf("wrote %s (%zu files)\n", output.string().c_str(), project.files.size());
  }
  return 0;
}

}  // namespace tv
