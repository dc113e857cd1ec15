// The values of the language texts' placeholders as the script and the
// command line leave them.
//
// Windows only (the running Windows' name).
#pragma once

#include "engine/TextPlaceholders.h"
#include "payload/Settings.h"

namespace tv {

// The values of "<product>", "<description>" and "<os>" in the script's texts
// now: the product name and description as the script and the command line
// left them, and the running Windows.
TextPlaceholders ScriptPlaceholders(const Settings& settings);

}  // namespace tv
