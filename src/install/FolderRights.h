// Full access for everyone on the installation's folders (and on the
// temporary file that waits to replace a locked one), for products whose
// users without administrator rights must write there.
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "uninstall/ActionLog.h"

namespace tv {

// Adds an entry granting generic full access to the well-known group
// Everyone to the access list of pathW (UTF-16), inherited by subfolders and
// files when inherit is set. The system error code, 0 on success. Windows.
uint32_t GrantEveryoneFullAccessW(const String& pathW, bool inherit);

// The installation step: only with script option bit 50. Logs
// "Granting rights to directory ..." and "OK" or the failure. folder is an
// 8-bit path. True when the rights were granted.
bool GrantFolderRights(const String& folder, uint64_t scriptOptions, ActionLog& actionLog);

}  // namespace tv
