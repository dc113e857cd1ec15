// The texts of the installation script that the engine parses only while it
// installs (registry entry lines, firewall lines, conditional deletions,
// associations, application closing, registration values, version texts,
// dates and the %Variables% in them), read at build time by the engine's own
// parsers, so that a setup that builds also installs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <toml++/toml.h>

#include "payload/Settings.h"

namespace tv {

// False, with error, for the first text the engine would refuse or that would
// stop the installation ("p.toml:7: install.firewall: entry 2 ..."). Things the
// engine takes but that are most likely mistakes (an unknown %Variable%, a
// value type it writes no data for) go to warnings in the same form.
bool CheckScriptTexts(const Settings& settings, const toml::table& root, const std::string& fileName,
                      std::vector<std::string>& warnings, std::string& error);

// Why a date of six fields names no moment the engine can give a file (empty
// when it names one; an hour of -1 is a date without a time).
std::string DateProblem(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);

// The %Name% texts of text that are neither path variables of the engine nor
// variables every Windows system has; each once, in order of appearance.
std::vector<std::string> UnknownVariables(const std::string& text);

}  // namespace tv
