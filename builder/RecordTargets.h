// Where the engine will write a record, worked out at build time with the
// engine's own target rule, for the checks that two records never share a
// target and that a shortcut points at a file the setup installs.
#pragma once

#include <string>

#include "payload/FileRecord.h"

namespace tv {

// The target path with the folders it depends on written as their variables
// ("%InstallDir%\\doc\\a.txt"); empty when the engine would find none (a kind
// without a default folder and no destination: corruption 110).
std::string RecordTarget(const FileRecordFields& fields);

// ASCII letters in lower case: Windows compares file names without regard to case.
std::string Lowered(std::string text);

// A path text of the script (a shortcut's target) in the form RecordTarget
// gives: a path relative to the installation folder gets it in front.
std::string InstalledPathText(const std::string& path);

}  // namespace tv
