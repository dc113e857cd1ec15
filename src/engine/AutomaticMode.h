// Whether the run is automatic (no wizard pages, no questions that have a
// default answer).
//
// Windows only.
#pragma once

namespace tv {

// The script's override when it gives one, else the command line's /a.
bool AutomaticMode();

}  // namespace tv
