// The builder's view of the installation script: the writer and reader of the script
// block, and the mapping between project files and Settings, in one place so that
// BuildCommand, DumpCommand and Project agree on it.
#pragma once

#include <string>

#include <toml++/toml.h>

#include "payload/PayloadFormat.h"
#include "payload/ScriptReader.h"
#include "payload/ScriptWriter.h"
#include "payload/Settings.h"

#if __has_include("ProjectScript.h")
#include "ProjectScript.h"
#else
namespace tv {

// What a new project starts from before its file is applied.
void SetNewProjectDefaults(Settings& settings);

// Applies every table of a project file but [[files]] and [build] to settings, product
// options included.
bool LoadScriptSettings(const toml::table& root, const std::string& fileName, Settings& settings,
                        std::string& error);

// The inverse for dumps: adds the settings' tables to root.
void ScriptSettingsToToml(const Settings& settings, toml::table& root);

}  // namespace tv
#endif
