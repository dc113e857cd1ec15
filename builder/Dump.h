// The project of a built setup: settings, build options and one [[files]] entry per record.
#pragma once

#include <string>

#include <toml++/toml.h>

#include "SetupFile.h"

namespace tv {

// filesDir prefixes each record's source path ("" for the project's own folder).
bool DumpSetup(const SetupFile& setup, const std::string& filesDir, toml::table& root, std::string& error);

// The text that `dump` prints: TOML under the flags that read back exactly (a text
// that starts with a line break keeps it), or JSON.
std::string DumpText(const toml::table& root, bool json);

}  // namespace tv
