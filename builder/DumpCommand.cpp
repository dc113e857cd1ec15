/*
 * Reads a setup executable and prints its settings and file records as a project, in TOML or JSON.
 * RunDump parses the arguments and loads the setup, DumpSetup fills a TOML table from it, and
 * DumpText formats that table. Within DumpSetup the script settings are loaded first, because they
 * hold the values needed to find and read the archive; then the archive is checked and its records
 * are read in order, each becoming one entry through FileEntry. The table is printed only after
 * all of this has succeeded, so a failure leaves standard output empty.
 */
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>

#include <toml++/toml.h>

#include "Commands.h"
#include "Dump.h"
#include "PayloadParts.h"
#include "Project.h"
#include "RecordText.h"
#include "SetupFile.h"
#include "payload/ArchiveReader.h"

namespace tv {

namespace {

constexpr char kDumpHelp[] =
    "usage: tolvarine dump setup.exe [--json] [--files DIR]\n"
    "\n"
    "Prints the installer's settings and file records as a project file (TOML), or as\n"
    "JSON with --json. Each file's source is its record name below DIR (default: the\n"
    "project's own folder), where 'tolvarine extract setup.exe DIR' puts it, so that\n"
    "building the dumped project gives the same payload.\n";

// The stamp of a record without a date: an hour of -1 and zeros elsewhere. All six fields must
// agree, so that a stamp differing in a single field is written out in numbers instead.
bool IsDefaultDate(const FileStamp& d) {
  return d.year == 0 && d.month == 0 && d.day == 0 && d.hour == -1 && d.minute == 0 && d.second == 0;
}

toml::table FileEntry(const FileRecord& record, const std::string& filesDir) {
  toml::table entry;
  const std::string name = Utf8FromCp1252(record.name);
  std::string source = name;
  // Only the source gets forward slashes; the name keeps the record's own. With "out" as filesDir,
  // the record doc\a.txt gets the source out/doc/a.txt and the name doc\a.txt.
  for (char& c : source) c = c == '\\' ? '/' : c;
  if (!filesDir.empty()) source = filesDir + "/" + source;
  entry.insert("source", source);
  entry.insert("name", name);
  if (const char* kind = FileKindName(record.kind)) {
    entry.insert("kind", kind);
  } else {
    // A kind without a name is kept as its number, so it is not lost in the dump.
    entry.insert("kind", int64_t{record.kind});
  }
  entry.insert("flags", int64_t{record.flags});
  entry.insert("attributes", int64_t{record.attributes});
  const FileStamp& d = record.date;
  // Tests whether the stamp fits a TOML date and time. The lower bounds also matter for the casts
  // below, where an hour of -1 would turn into a huge unsigned number.
  const bool plain = d.month >= 1 && d.month <= 12 && d.day >= 1 && d.day <= 31 && d.hour >= 0 && d.hour < 24 &&
                     d.minute >= 0 && d.minute < 60 && d.second >= 0 && d.second < 60 && d.year >= 0 && d.year <= 9999;
  if (plain) {
    toml::date date{d.year, static_cast<unsigned>(d.month), static_cast<unsigned>(d.day)};
    toml::time time{static_cast<unsigned>(d.hour), static_cast<unsigned>(d.minute), static_cast<unsigned>(d.second)};
    // The empty offset stands for UTC, so the entry reads like 2004-05-06T07:08:09Z.
    entry.insert("date", toml::date_time{date, time, toml::time_offset{}});
  } else if (IsDefaultDate(d)) {
    entry.insert("date", "none");
  } else {
    // Other stamps, such as one with second 60 or month 0, are kept as six plain numbers in the
    // order year to second.
    entry.insert("date", toml::array{int64_t{d.year}, int64_t{d.month}, int64_t{d.day}, int64_t{d.hour},
                                     int64_t{d.minute}, int64_t{d.second}});
  }
  auto text = [&entry](const char* key, std::string_view value) {
    if (!value.empty()) entry.insert(key, Utf8FromCp1252(value));
  };
  // A label that is already UTF-8 must not go through the code page conversion, which would encode
  // each byte of a multi-byte letter a second time.
  if (LabelIsUtf8(record.kind)) {
    if (!record.label.empty()) entry.insert("label", std::string(record.label));
  } else {
    text("label", record.label);
  }
  text("icon", record.icon);
  text("arguments", record.arguments);
  text("destination", record.destination);
  text("working_folder", record.workingFolder);
  if (RecordHasPackageOption(record.kind)) entry.insert("package_option", int64_t{record.packageOption});
  return entry;
}

}  // namespace

// Fills root step by step and returns false with the reason in error at the first fault. By then
// root may already hold the settings and the build table, so a caller must not use it after a
// failure.
bool DumpSetup(const SetupFile& setup, const std::string& filesDir, toml::table& root, std::string& error) {
  Settings settings;
  const CorruptionCode scriptCode = LoadSetupSettings(setup, settings);
  if (scriptCode != CorruptionCode::kNone) {
    error = CorruptionMessage(scriptCode);
    return false;
  }
  ScriptSettingsToToml(settings, root);
  if (setup.header.enciphered) {
    CipherKey key{};
    std::memcpy(key.data(), setup.header.cipherKey, key.size());
    toml::table build;
    build.insert("cipher_key", CipherKeyText(key));
    // This replaces a build table already present in root as a whole instead of merging with it.
    root.insert_or_assign("build", std::move(build));
  }

  ArchiveFacts facts;
  facts.archiveSize = setup.header.archiveSize;
  facts.archiveChecksum = setup.header.archiveChecksum;
  facts.recordCount = setup.header.recordCount;
  // One entry per record in index order, so the list has recordCount entries.
  for (int32_t i = 0; i < facts.recordCount; ++i) facts.sizeList.push_back(SizeListEntry(setup.header, i));
  ArchiveOptions options;
  options.compressed = settings.HasScriptOption(ScriptOption::kCompressedArchive);
  options.cipherKey = setup.header.enciphered ? setup.header.cipherKey : nullptr;
  const std::span<const uint8_t> bytes = ArchiveBytes(setup, settings.ArchiveInFile != 0);
  MemoryArchiveSource source(bytes.data(), bytes.size());
  // The archive as a whole is checked before a reader is made, so no record is read from one that
  // fails.
  ArchiveResult result = CheckArchive(source, {0, static_cast<int64_t>(bytes.size())}, facts);
  toml::array files;
  if (result.Ok()) {
    ArchiveReader reader(source, 0, facts, options);
    FileRecord record;
    while (result.Ok() && !reader.AtEnd()) {
      result = reader.Next(record);
      if (result.Ok()) files.push_back(FileEntry(record, filesDir));
    }
    // Called only when the records have been read to the end without a fault; a fault found here
    // still fails the dump, although the entries are complete.
    if (result.Ok()) result = reader.Finish();
  }
  if (!result.Ok()) {
    error = CorruptionMessage(result.code);
    return false;
  }
  if (!files.empty()) root.insert_or_assign("files", std::move(files));
  return true;
}

std::string DumpText(const toml::table& root, bool json) {
  std::ostringstream out;
  if (json) {
    out << toml::json_formatter{root} << "\n";
  } else {
    out << toml::toml_formatter{root, kDumpFormatFlags} << "\n";
  }
  return out.str();
}

int RunDump(int argc, char** argv) {
  std::string path;
  std::string filesDir;
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
      std::fputs(kDumpHelp, stdout);
      return 0;
    }
    if (!std::strcmp(arg, "--json")) {
      // With --files as the last argument there is no value to take, so it falls through to the
      // next branch and is reported as unexpected, as is a second path.
      json = true;
    } else if (!std::strcmp(arg, "--files") && i + 1 < argc) {
      filesDir = argv[++i];
    } else if (arg[0] == '-' || !path.empty()) {
      std::fprintf(stderr, "tolvarine dump: unexpected argument '%s'\n\n%s", arg, kDumpHelp);
      return 2;
    } else {
      path = arg;
    }
  }
  if (path.empty()) {
    std::fputs(kDumpHelp, stderr);
    return 2;
  }
  SetupFile setup;
  const SetupLoadResult loaded = LoadSetupFile(path, setup);
  if (loaded.status != SetupLoad::kOk) {
    std::fprintf(stderr, "tolvarine dump: %s\n", loaded.message.c_str());
    return 1;
  }
  toml::table root;
  std::string error;
  if (!DumpSetup(setup, filesDir, root, error)) {
    std::fprintf(stderr, "tolvarine dump: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  std::fputs(DumpText(root, json).c_str(), stdout);
  return 0;
}

}  // namespace tv
