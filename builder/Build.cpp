#include "Build.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "AtomicFile.h"
#include "PayloadParts.h"
#include "PieceCompression.h"
#include "PeAppend.h"
#include "payload/ArchiveWriter.h"
#include "payload/CertificateTable.h"
#include "payload/PayloadHeader.h"

namespace tv {

namespace fs = std::filesystem;

namespace {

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

// Whether the source still has the size and date it had when its record was
// made; a file written meanwhile would be packed half old, half new.
bool Unchanged(const fs::path& path, uint64_t size, fs::file_time_type time) {
  std::error_code ec;
  const uintmax_t now = fs::file_size(path, ec);
  if (ec || now != size) return false;
  const fs::file_time_type written = fs::last_write_time(path, ec);
  return !ec && written == time;
}

// Reads a source file piece by piece as the archive writer asks for its data. The file is
// opened at the first read and closed after the last, so that a project of many files never
// holds more than one of them open; until then a record refers to its path's text, not a
// stream object (half a kilobyte) or a parsed path, so that 30,000 small files do not cost
// tens of megabytes before the first is read. A file found changed leaves its message in
// failure.
RecordDataReader FileReader(const fs::path::string_type& path, uint64_t size, fs::file_time_type time,
                            std::shared_ptr<std::string> failure) {
  // The project outlives the archive's writing: its path text is not copied.
  struct Source {
    const fs::path::string_type& path;
    uint64_t size = 0;
    fs::file_time_type time;
    std::unique_ptr<std::ifstream> stream;
  };
  auto source = std::make_shared<Source>(Source{path, size, time, nullptr});
  return [source, failure](uint64_t offset, uint8_t* out, size_t count) {
    Source& s = *source;
    if (!s.stream) s.stream = std::make_unique<std::ifstream>(fs::path(s.path), std::ios::binary);
    if (!*s.stream) {
      *failure = "cannot open " + fs::path(s.path).string() + ": " + std::strerror(errno);
      s.stream.reset();
      return false;
    }
    s.stream->seekg(static_cast<std::streamoff>(offset));
    s.stream->read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    const bool whole = s.stream->gcount() == static_cast<std::streamsize>(count);
    const bool last = !whole || offset + count >= s.size;
    if (last) s.stream.reset();
    if (last && !Unchanged(s.path, s.size, s.time)) {
      *failure = fs::path(s.path).string() +
                 " changed while it was packed (its size or date differ after reading); "
                 "build again once nothing writes to it";
      return false;
    }
    return whole;
  };
}

// The setup file in the order it is written: the engine with its fixed-up headers, then
// the payload and the padding of its section. Kept apart so that a large archive is not
// copied once more to join them.
struct SetupPieces {
  std::vector<uint8_t> engine;
  ByteSink header;
  std::vector<uint8_t> script;
  ArchiveOutput archive;
  size_t padding = 0;
};

// With a sink, the archive's bytes go there as they are packed instead of
// into pieces.archive.bytes.
bool AssembleSetup(const Project& project, const std::vector<uint8_t>& engine, const BuildOptions& options,
                   SetupPieces& pieces, std::string& error, ArchiveSink sink = {}) {
  const Settings& settings = project.settings;
  const uint8_t* key = project.cipherKey ? project.cipherKey->data() : nullptr;
  uint32_t productOptions = settings.ProductOptions;
  productOptions = key ? (productOptions | ProductOption::kEnciphered) : (productOptions & ~ProductOption::kEnciphered);

  std::vector<ArchiveRecord> records;
  records.reserve(project.files.size());
  std::vector<std::shared_ptr<std::string>> failures;
  for (const ProjectFile& file : project.files) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(file.source, ec);
    if (ec) {
      error = "cannot read source file " + fs::path(file.source).string() + ": " + ec.message();
      return false;
    }
    // A project made in memory has no loading time: the check then covers the
    // packing alone.
    fs::file_time_type time = file.sourceTime;
    if (time == fs::file_time_type{}) time = fs::last_write_time(file.source, ec);
    ArchiveRecord record;
    record.fields = file.fields;
    record.dataSize = static_cast<int64_t>(size);
    failures.push_back(std::make_shared<std::string>());
    record.readData = FileReader(file.source, size, time, failures.back());
    records.push_back(std::move(record));
  }
  ArchiveWriteOptions archiveOptions;
  archiveOptions.compress = settings.HasScriptOption(ScriptOption::kCompressedArchive);
  archiveOptions.cipherKey = key;
  archiveOptions.threads = options.threads != 0 ? options.threads : UsableProcessors();
  archiveOptions.compressor = options.compressor
                                  ? options.compressor
                                  : PieceCompressorAt(options.level != 0 ? options.level : kDefaultCompressionLevel);
  archiveOptions.sink = std::move(sink);
  archiveOptions.progress = options.progress;
  ArchiveOutput& archive = pieces.archive;
  if (!WriteArchive(records, archiveOptions, archive, error)) {
    for (const auto& failure : failures) {
      if (!failure->empty()) error = *failure;
    }
    return false;
  }

  std::vector<uint8_t>& script = pieces.script;
  uint32_t scriptChecksum = 0;
  Settings stored = settings;
  stored.ProductOptions = productOptions;
  ScriptWriteError scriptError;
  if (!WriteScriptBlock(stored, key, script, scriptChecksum, &scriptError)) {
    error = "settings: " + scriptError.field + ": " + scriptError.message;
    return false;
  }
  if (script.empty() || script.size() > static_cast<size_t>(kMaxScriptPackedSize)) {
    error = "the installation script block is " + std::to_string(script.size()) + " bytes; the engine accepts 1 to " +
            std::to_string(kMaxScriptPackedSize);
    return false;
  }

  const size_t headerSize = PayloadHeaderSize(archive.sizeList.size(), key != nullptr);
  const uint64_t payloadSize = uint64_t{headerSize} + script.size() + static_cast<uint64_t>(archive.size);
  if (payloadSize > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
    error = "the payload is " + std::to_string(payloadSize) + " bytes; at most 2 GiB fit";
    return false;
  }

  // An archive kept in the file follows the section instead of lying inside it: the
  // system's loader reads a section into memory when the program starts, so a payload
  // inside it would cost its whole size in memory before the first file is installed.
  const bool archiveInFile = settings.ArchiveInFile != 0;
  const uint64_t sectionSize = archiveInFile ? uint64_t{headerSize} + script.size() : payloadSize;
  SectionPlan plan;
  if (!PlanSetupSection(engine, sectionSize, archiveInFile, plan, error)) return false;
  std::vector<uint8_t>& setup = pieces.engine;
  setup = EngineWithSection(engine, plan);
  // The engine checksum covers what the engine later reads back as its image: everything
  // before the section's raw data, as a signer leaves it.
  const uint32_t engineChecksum = EngineImageChecksum(setup.data(), setup.size(), plan.peHeaderOffset);

  PayloadHeaderFields fields;
  fields.productOptions = productOptions;
  fields.scriptPackedSize = static_cast<int32_t>(script.size());
  fields.scriptChecksum = scriptChecksum;
  fields.engineChecksum = engineChecksum;
  fields.payloadSize = static_cast<int32_t>(payloadSize);
  fields.archiveSize = static_cast<int32_t>(archive.size);
  fields.archiveChecksum = archive.checksum;
  fields.cipherKey = key;
  EncodePayloadHeader(fields, archive.sizeList, pieces.header);
  pieces.padding = SectionPadding(plan, static_cast<size_t>(sectionSize));
  return true;
}

}  // namespace

bool BuildSetupBytes(const Project& project, const std::vector<uint8_t>& engine, const BuildOptions& options,
                     std::vector<uint8_t>& setup, std::string& error) {
  SetupPieces pieces;
  if (!AssembleSetup(project, engine, options, pieces, error)) return false;
  setup = std::move(pieces.engine);
  setup.insert(setup.end(), pieces.header.Data(), pieces.header.Data() + pieces.header.Size());
  setup.insert(setup.end(), pieces.script.begin(), pieces.script.end());
  setup.insert(setup.end(), pieces.archive.bytes.begin(), pieces.archive.bytes.end());
  setup.resize(setup.size() + pieces.padding, 0);
  return true;
}

bool BuildSetupFile(const Project& project, const fs::path& engine, const fs::path& output, const BuildOptions& options,
                    std::string& error) {
  std::vector<uint8_t> engineBytes;
  if (!ReadWholeFile(engine, engineBytes, error)) return false;
  AtomicFile file(output);
  if (!file.Open(error)) return false;
  // The archive goes to a spool file beside the output as it is packed: its
  // size and checksum belong in the header before it, and it is never held
  // in memory whole.
  fs::path spoolPath = output;
  spoolPath += ".archive.tmp";
  struct SpoolRemover {
    fs::path path;
    ~SpoolRemover() {
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  } remover{spoolPath};
  std::fstream spool(spoolPath, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
  if (!spool) {
    error = "cannot create " + spoolPath.string();
    return false;
  }
  auto sink = [&spool](const uint8_t* data, size_t size) {
    spool.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(spool);
  };
  SetupPieces pieces;
  if (!AssembleSetup(project, engineBytes, options, pieces, error, sink)) return false;
  spool.flush();
  spool.seekg(0);
  const std::vector<uint8_t> padding(pieces.padding, 0);
  if (!file.Write(pieces.engine.data(), pieces.engine.size(), error) ||
      !file.Write(pieces.header.Data(), pieces.header.Size(), error) ||
      !file.Write(pieces.script.data(), pieces.script.size(), error))
    return false;
  std::vector<char> chunk(size_t{1} << 20);
  for (int64_t left = pieces.archive.size; left > 0;) {
    const size_t take = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size())));
    if (!spool.read(chunk.data(), static_cast<std::streamsize>(take))) {
      error = "cannot read back " + spoolPath.string();
      return false;
    }
    if (!file.Write(reinterpret_cast<const uint8_t*>(chunk.data()), take, error)) return false;
    left -= static_cast<int64_t>(take);
  }
  return file.Write(padding.data(), padding.size(), error) && file.Close(error) &&
         (!options.finish || options.finish(file.TemporaryPath(), error)) && file.Commit(error);
}

}  // namespace tv
