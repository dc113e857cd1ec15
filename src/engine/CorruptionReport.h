// The numbered corruption report: the one way a damaged payload ends the
// engine (exit code 1 through the fatal exit).
//
// Windows only.
#pragma once

#include "payload/PayloadFormat.h"

namespace tv {

// Shows text 13 of the language table with the code, or the built-in
// corruption text while the table has no text 13 (always so for errors found
// before the script has been read), and ends the process.
[[noreturn]] void ReportCorruption(CorruptionCode code);

}  // namespace tv
