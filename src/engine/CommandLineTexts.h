// The command-line values in the forms the engine keeps them. The command line
// is read in UTF-16 and split as UTF-8, so no letter is lost on the way in;
// each value then takes the form of the place it goes to.
#pragma once

#include <string>

#include "engine/CommandLine.h"

namespace tv {

// Turns values split from the UTF-8 form of the command line into the engine's
// forms: the installation folder, the log file and the run-after program as
// 8-bit paths (in the ANSI code page when it holds every letter, else behind
// the UTF-8 path marker);
// the product name and the batch additions in code page 1252, as the script
// texts they replace or join; the uninstall product name in the ANSI code
// page, as the registration's key is opened.
void TakeCommandLineTexts(CommandLineValues& values);

// A refusal's reason (UTF-8, as it quotes the atom) in code page 1252, the
// form of the usage text's message.
std::string Cp1252Reason(const std::string& utf8Reason);

}  // namespace tv
