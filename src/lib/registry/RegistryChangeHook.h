// A watcher of the changes the key cursor makes: every key it creates, value
// it writes and value or key it deletes. The library never logs by itself;
// the engine installs a watcher when a run keeps a log of its changes.
#pragma once

#include "lib/text/String.h"

namespace tv {

enum class RegistryChange { kKeyCreated, kValueWritten, kValueDeleted, kKeyDeleted };

// keyW: the key's full name (UTF-16), as RegistryKey::FullNameW gives it;
// nameW: the value's name (empty for the default value, and for key changes).
using RegistryChangeHook = void (*)(RegistryChange change, const String& keyW, const String& nameW);

// Only successful changes are reported; nullptr removes the watcher.
void SetRegistryChangeHook(RegistryChangeHook hook);
void ReportRegistryChange(RegistryChange change, const String& keyW, const String& nameW);

}  // namespace tv
