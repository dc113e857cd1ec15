// Deleting key trees, shared by the cursor, the path-based deletions and
// the all-users operations. Windows only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

// Deletes subkeyW (UTF-16) under parent in the given view: the results of
// RegistryKey::DeleteKey.
int DeleteKeyUnder(HKEY parent, const String& subkeyW, uint32_t options, uint32_t view);
// Deletes every subkey of key: kRegDeleted, kRegDeleteFailed, or kRegAbsent
// when there were none.
int DeleteAllSubkeys(HKEY key, uint32_t view);

}  // namespace tv
