#include "payload/startup/Uninstaller.h"

#include <windows.h>

#include "payload/startup/EngineExit.h"
#include "payload/startup/EngineState.h"
#include "payload/startup/MessageBoxes.h"
#include "uninstall/SelfRemoval.h"
#include "uninstall/Uninstaller.h"

namespace tv {

namespace {

// What the uninstallation found, for the steps after a success.
UninstallOutcome& LastOutcome() {
  static UninstallOutcome outcome;
  return outcome;
}

std::wstring ToWide(const String& textW) { return std::wstring(textW.w_str(), static_cast<size_t>(textW.Chars())); }

int EngineMessageBox(const String& textW, const String& captionW, uint32_t type) {
  return ShowMessageBox(ToWide(textW), type, ToWide(captionW));
}

void ExitNow(int code) { EngineExit(code); }

}  // namespace

bool RunUninstaller(const std::string& productName, std::string& notificationAddress) {
  notificationAddress.clear();
  UninstallerHooks hooks;
  hooks.messageBox = &EngineMessageBox;
  hooks.exitNow = &ExitNow;
  // Closing applications, the batches, the progress window, firewall
  // exceptions and path variables join here as their areas land.
  const bool automatic = Engine().commandLine.automaticMode;
  const bool done = UninstallProduct(String(productName.c_str()), automatic, hooks, LastOutcome());
  if (done) notificationAddress = LastOutcome().registration.notifyUrl.c_str();
  return done;
}

// The request goes through the network library's HTTP client on a thread of
// its own; until that library is part of the engine no request is made.
void SendCompletionNotification(const std::string& address) {}

void StartUninstallerSelfRemoval() {
  const UninstallOutcome& outcome = LastOutcome();
  if (outcome.registration.installLocation.IsEmpty()) return;
  ScheduleSelfRemoval(outcome.registration.installLocation, outcome.registration.uninstallSubdir);
}

}  // namespace tv
