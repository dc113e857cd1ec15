// The system restore point that an installation begins before its files and
// commits at its end (product options 0x2). Windows only.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

// Sets the process's COM security (the system restore service calls back
// into the process), then begins an application-install restore point with
// the description (UTF-16, at most 255 characters kept). On failure the reason is the
// text the installation log shows.
bool BeginSystemRestorePoint(const String& descriptionW, int64_t& sequence, String& reason);

// Ends the restore point begun with that sequence number.
bool CommitSystemRestorePoint(int64_t sequence);

}  // namespace tv
