// What lint and diff look at in an installer: its settings and its records,
// read from a built setup (with the engine's own checks) or from a project file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "payload/FileRecord.h"
#include "payload/Settings.h"

namespace tv {

struct InstalledRecord {
  FileRecordFields fields;
  int64_t size = 0;
  uint32_t checksum = 0;  // of the data; 0 when read from a project
};

struct InstallerFacts {
  Settings settings;
  std::vector<InstalledRecord> records;
  bool fromProject = false;
  // [build] sign in a project; a certificate table named by a setup's security directory.
  bool signing = false;
};

// A path ending in ".toml" is loaded as a project; anything else as a setup
// executable. Prints "tolvarine COMMAND: ..." for a setup it cannot read and
// returns the command's exit code (0 when read).
int LoadInstallerFacts(const char* command, const std::string& path, InstallerFacts& facts);

}  // namespace tv
