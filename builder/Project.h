// A project file: the settings of the installation script, the build options and the
// files to pack, loaded from TOML. Errors name the file, the line and the key.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "payload/FileRecord.h"
#include "payload/PayloadFormat.h"
#include "payload/Settings.h"

namespace tv {

// One file to pack: its record fields and where its bytes come from.
struct ProjectFile {
  FileRecordFields fields;
  // The native path's text: a std::filesystem::path keeps every component
  // parsed beside it, about 250 bytes in some 18 blocks per file, which for
  // 30,000 small files is more than the pieces in flight.
  std::filesystem::path::string_type source;
  // When the source was last written, as seen at loading: a file that is
  // written again before its bytes are packed would install other bytes than
  // its record's date and size say.
  std::filesystem::file_time_type sourceTime;
  std::string origin;  // "project.toml:12: files[2]", for messages naming the entry
};

using CipherKey = std::array<uint8_t, kCipherKeySize>;

struct Project {
  std::filesystem::path file;  // the project file
  std::filesystem::path dir;   // relative paths in it are taken from here
  Settings settings;           // ProductOptions included
  std::optional<CipherKey> cipherKey;
  std::filesystem::path engine;  // [build] engine, empty when not given
  std::filesystem::path output;  // [build] output, empty when not given
  std::vector<ProjectFile> files;
  std::vector<std::string> excludes;  // [build] exclude, relative to dir
  std::string signCommand;            // [build] sign: a shell command with {file}, or empty
  std::vector<std::string> warnings;  // "project.toml:3: install.registry_entries: ..."
};

// checkTexts false turns what the engine would refuse of the script's texts into
// warnings: for setups that test the engine's own refusals.
bool LoadProject(const std::filesystem::path& file, Project& project, std::string& error, bool checkTexts = true);

// The same from text already in memory (file names the text in messages and gives the
// folder that relative paths are taken from).
bool LoadProjectText(const std::string& text, const std::filesystem::path& file, Project& project, std::string& error,
                     bool checkTexts = true);

// The keys a [[files]] entry and the [build] table take, for the reference's test.
std::span<const char* const> FilesEntryKeys();
std::span<const char* const> BuildTableKeys();

// The UTC date of a file's last modification, as a record stores it.
bool SourceFileStamp(const std::filesystem::path& path, FileStamp& stamp);

// "0011223344556677" into the key; false for anything but 16 hexadecimal digits.
bool ParseCipherKey(const std::string& text, CipherKey& key);
std::string CipherKeyText(const CipherKey& key);

}  // namespace tv
