// The one way the engine ends: closes what the run left open, in a fixed order,
// then ends the process with the given code (0 after an uninstallation, 1 for
// every end of an installation).
//
// Windows only.
#pragma once

#include <windows.h>

#include "lib/system/Owned.h"
#include "lib/text/Array.h"

namespace tv {

// The exit waits this long for the completion notification's request and then
// goes on without it: its answer is never used, and a server that answers
// slowly or not at all must not keep the installer alive.
inline constexpr DWORD kNotificationWaitMs = 10000;

// What later steps of a run leave for the exit to close. Each is optional; the
// step that creates the thing sets it here.
struct EngineExitParts {
  // Closes the installation log and deletes the file behind it when it has a
  // name (the in-memory log of an installation has none).
  void (*closeInstallationLog)() = nullptr;
  // The folders an installation made before its files, outermost first (the
  // installation's own list). When the run ends before its files are
  // installed (a corrupt archive, a cancelled page), the exit removes the
  // ones that are still empty, deepest first.
  const Array* foldersOfUnfinishedRun = nullptr;
  // The completion notification's request thread, waited for (at most
  // kNotificationWaitMs) and freed.
  OwnedProcess notificationThread;
  // Removes the firewall exception that the notification added, if it did.
  void (*removeNotificationException)() = nullptr;
  // OLE was initialised for the main thread at start.
  bool oleInitialized = false;
};

// The exit can come from any depth of either mode (a refused page, a corrupt
// archive, the fatal exit), so what it closes is kept in one process-wide
// place rather than passed down to every step that might end the run.
EngineExitParts& ExitParts();

[[noreturn]] void EngineExit(int exitCode);

}  // namespace tv
