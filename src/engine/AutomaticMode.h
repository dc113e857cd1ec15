// Whether the run is automatic (no wizard pages, no questions that have a
// default answer).
//
// Windows only.
#pragma once

namespace tv {

// Always in quiet mode; otherwise the script's override when it gives one,
// else the command line's /a.
bool AutomaticMode();

}  // namespace tv
