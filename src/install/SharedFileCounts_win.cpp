#include <windows.h>

#include "install/SharedFileCounts.h"
#include "lib/file/PathEncoding.h"
#include "lib/registry/RegistryKey.h"
#include "lib/system/ErrorText.h"
#include "uninstall/ActionLog.h"
#include "uninstall/SharedCounts.h"

namespace tv {

void CountSharedFiles(const Array& entries, String& sharedFiles, ActionLog& actionLog) {
  if (entries.IsEmpty()) return;
  // The counts live in the engine's own view whatever the product's
  // bitness; the uninstaller lowers them there. A system without the key
  // has simply counted nothing yet (Wine creates none): the key is made
  // then, with the system's default security, rather than leaving the
  // files uncounted and reporting a failure. Failing to open or create it
  // (no rights) is the failure reported.
  RegistryKey counts;
  if (counts.Open(HKEY_LOCAL_MACHINE, String(kSharedDllsKey), kRegDefaultSecurity, kRegAccessReadWrite) ==
      kRegOpenFailed) {
    actionLog.AddFailureText(kSharedCountsOpenFailureText);
    return;
  }
  for (int32_t i = 0; i < entries.Count(); ++i) {
    const SharedCountEntry entry = ReadSharedCountEntry(entries[i], sharedFiles);
    if (entry.alreadyCounted) continue;
    const String nameW = entry.wideName ? WidePath(entry.path) : String();
    RegistryValue value;
    const bool read = entry.wideName ? counts.ReadW(nameW, value) : counts.Read(entry.path, value);
    const uint32_t count = read && (value.IsInteger() || value.IsText()) ? static_cast<uint32_t>(value.ToInteger(0))
                                                                         : 0;
    const bool written = entry.wideName ? counts.WriteIntegerW(nameW, count + 1)
                                        : counts.WriteInteger(entry.path, count + 1);
    if (!written) actionLog.LogText(SharedCountFailureLine(entry.path, LastErrorText()));
    AppendSharedEntry(sharedFiles, entry.quoted);
  }
}

}  // namespace tv
