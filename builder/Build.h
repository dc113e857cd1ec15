// Building setup.exe: the project's files packed into the archive, its settings into the
// script block, both behind the payload header in a ".setup" section added to the engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Project.h"
#include "payload/ArchiveWriter.h"

namespace tv {

struct BuildOptions {
  unsigned threads = 0;  // 0: every processor the process may use
  int level = 0;         // compression level 1 to 12; 0: the default
  // Encodes each piece of the archive in place of the level's encoder when set.
  PieceCompressor compressor;
  // Archive bytes packed so far and in all, called now and then while packing.
  std::function<void(uint64_t done, uint64_t total)> progress;
  // Called on the complete setup, written under a temporary name, before it replaces the
  // output (signing); false, with a message, leaves the output as it was.
  std::function<bool(const std::filesystem::path& written, std::string& error)> finish;
};

// The complete setup executable for project on engine.
bool BuildSetupBytes(const Project& project, const std::vector<uint8_t>& engine, const BuildOptions& options,
                     std::vector<uint8_t>& setup, std::string& error);

// Reads the engine, builds, and writes output whole or not at all.
bool BuildSetupFile(const Project& project, const std::filesystem::path& engine, const std::filesystem::path& output,
                    const BuildOptions& options, std::string& error);

}  // namespace tv
