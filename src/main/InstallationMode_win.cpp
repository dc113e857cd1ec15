#include "main/InstallationMode.h"

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/CorruptionReport.h"
#include "engine/EngineExit.h"
#include "engine/EngineState.h"
#include "engine/RunLog.h"
#include "install/Sequence.h"
#include "lib/text/Fatal.h"
#include "main/EngineFileSource.h"
#include "main/EngineScriptHooks.h"
#include "payload/ArchiveReader.h"
#include "payload/CertificateTable.h"
#include "payload/Corruption.h"
#include "payload/PayloadHeader.h"
#include "payload/PeSections.h"
#include "payload/ScriptReader.h"

namespace tv {

namespace {

// The ".setup" section as the loader mapped it into this process.
struct MappedSection {
  bool present = false;
  uint32_t virtualAddress = 0;
  const uint8_t* start = nullptr;
  size_t readable = 0;  // bytes from start that lie inside the mapped image
};

// Read from the running module's own headers, which the loader has already
// checked; the file's section table only says where to look.
MappedSection FindMappedSection() {
  MappedSection mapped;
  const auto* base = reinterpret_cast<const uint8_t*>(GetModuleHandleW(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  const uint32_t imageSize = nt->OptionalHeader.SizeOfImage;
  const uint32_t alignment = nt->OptionalHeader.SectionAlignment ? nt->OptionalHeader.SectionAlignment : 0x1000;
  for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    char name[kSectionNameSize + 1] = {};
    std::memcpy(name, section->Name, kSectionNameSize);
    if (std::strcmp(name, kSetupSectionName) != 0) continue;
    const uint32_t va = section->VirtualAddress;
    if (va >= imageSize) return mapped;
    uint64_t span = section->Misc.VirtualSize ? section->Misc.VirtualSize : section->SizeOfRawData;
    span = (span + alignment - 1) / alignment * alignment;
    if (span > imageSize - va) span = imageSize - va;
    mapped.present = true;
    mapped.virtualAddress = va;
    mapped.start = base + va;
    mapped.readable = static_cast<size_t>(span);
    return mapped;
  }
  return mapped;
}

// Whether the file's section table describes the image that is running. A
// file named on the command line can be another program than the running
// one; reading "module base + virtual address" from its table could then
// reach outside the mapped image.
bool FileMatchesModule(const SectionLookupResult& lookup, const PayloadSection& section, const MappedSection& mapped) {
  switch (lookup.status) {
    case SectionLookup::kFound:
      return mapped.present && mapped.virtualAddress == section.virtualAddress;
    case SectionLookup::kNoInstallationData:
      return !mapped.present;
    case SectionLookup::kCorrupt:
      break;
  }
  return true;
}

struct LocatedPayload {
  PayloadSection section;
  const uint8_t* start = nullptr;
  size_t size = 0;  // the section's bytes that are both in the file's raw size and mapped
};

LocatedPayload LocatePayload(EngineState& state, EngineFile& file) {
  const MappedSection mapped = FindMappedSection();
  LocatedPayload payload;
  SectionLookupResult lookup = LocatePayloadSection(EngineFileBytes(file.handle.Get(), file.size), payload.section);
  // A file whose headers the loader would have refused, or whose table does
  // not describe the running image, is not the running program's: the
  // module file is read instead.
  if (lookup.status == SectionLookup::kCorrupt || !FileMatchesModule(lookup, payload.section, mapped)) {
    const std::wstring moduleName = ModuleFileName();
    if (_wcsicmp(moduleName.c_str(), file.path.c_str()) != 0) {
      FileHandle module(CreateFileW(moduleName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      LARGE_INTEGER size{};
      if (module && GetFileSizeEx(module.Get(), &size)) {
        file.handle = std::move(module);
        file.path = moduleName;
        file.size = size.QuadPart;
        state.engineFileSize = file.size;
        payload.section = PayloadSection{};
        lookup = LocatePayloadSection(EngineFileBytes(file.handle.Get(), file.size), payload.section);
      }
    }
  }
  // A file without a payload, or with one of another engine version, is no
  // installation package this engine can open: the same ending as a damaged one.
  if (lookup.status == SectionLookup::kNoInstallationData) {
    NoteRunEnding(RunEnding::kCorruptPayload);
    FatalExit("%s", kNoInstallationDataText);
  }
  if (lookup.status == SectionLookup::kCorrupt) ReportCorruption(lookup.code);
  if (!FileMatchesModule(lookup, payload.section, mapped)) ReportCorruption(CorruptionCode::kCannotPositionRawData);
  payload.start = mapped.start;
  payload.size = payload.section.rawSize < mapped.readable ? payload.section.rawSize : mapped.readable;
  return payload;
}

[[noreturn]] void InstallFromArchive(EngineState& engine, Background& background, EngineFile& file,
                                     const LocatedPayload& payload, const PayloadHeader& header) {
  const Settings& settings = engine.settings;
  InstallationArchive archive;
  archive.facts.archiveSize = header.archiveSize;
  archive.facts.archiveChecksum = header.archiveChecksum;
  archive.facts.recordCount = header.recordCount;
  archive.facts.sizeList.reserve(static_cast<size_t>(header.recordCount));
  for (int32_t i = 0; i < header.recordCount; ++i) {
    archive.facts.sizeList.push_back(SizeListEntry(header, static_cast<size_t>(i)));
  }
  archive.options.compressed = settings.HasScriptOption(ScriptOption::kCompressedArchive);
  archive.options.cipherKey = header.enciphered ? header.cipherKey : nullptr;

  MemoryArchiveSource inSection(payload.start, payload.size);
  EngineFileArchive inFile(file.handle.Get(), file.size);
  const bool archiveInFile = settings.ArchiveInFile != 0;
  archive.source = archiveInFile ? static_cast<ArchiveSource*>(&inFile) : &inSection;
  if (archiveInFile) {
    // A signed setup ends with its certificate table, which is no part of the archive.
    const int64_t start = int64_t{payload.section.rawDataOffset} + static_cast<int64_t>(header.archiveOffset);
    const uint64_t end = ArchiveFileEnd(EngineFileBytes(file.handle.Get(), file.size), payload.section.peHeaderOffset,
                                        static_cast<uint64_t>(start) + static_cast<uint64_t>(header.archiveSize));
    archive.location = ArchiveInFile(static_cast<int64_t>(end), payload.section.rawDataOffset,
                                     static_cast<int64_t>(header.archiveOffset));
  } else {
    archive.location = ArchiveInSection(header.payloadSize, static_cast<int64_t>(header.archiveOffset));
  }
  RunInstallation(engine, archive, background);
}

}  // namespace

void RunInstallationMode(EngineState& state, EngineFile& file) {
  const LocatedPayload payload = LocatePayload(state, file);

  PayloadHeader header;
  const HeaderResult decoded = DecodePayloadHeader(payload.start, payload.size, header);
  if (decoded.status == HeaderStatus::kVersionMismatch) {
    const std::string version(header.engineVersion ? header.engineVersion : "", header.engineVersionLength);
    NoteRunEnding(RunEnding::kCorruptPayload);
    FatalExit(kVersionMismatchFormat, state.productTitle.c_str(), version.c_str(), state.productTitle.c_str());
  }
  if (decoded.status != HeaderStatus::kOk) ReportCorruption(decoded.code);

  // What the background window paints, from the script as it is read to the
  // end of the process (the installation never returns).
  Background background;
  EngineScriptHooks hooks(state, background, file, payload.section, header);
  const CorruptionCode scriptCode =
      ReadScriptBlock(payload.start + header.scriptOffset, static_cast<size_t>(header.scriptPackedSize),
                      header.scriptChecksum, header.productOptions, header.enciphered ? header.cipherKey : nullptr,
                      state.settings, &hooks);
  if (scriptCode != CorruptionCode::kNone) ReportCorruption(scriptCode);

  // The installation sequence takes over from here and ends the process.
  InstallFromArchive(state, background, file, payload, header);
}

}  // namespace tv
