// The uninstaller: finds a product's registration, reads its Uninstall.DAT
// and undoes the installation step by step. Windows only.
//
// The engine's message boxes, its exit and the phases of other areas
// (closing applications, batches, the progress window) come in through
// hooks, so this library does not depend on the engine's start-up.
#pragma once

#include <cstdint>

#include "lib/text/String.h"
#include "lib/text/Vector.h"
#include "payload/Settings.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallRegistry.h"

namespace tv {

struct UninstallerHooks {
  // A message box (UTF-16 text and caption, MB_* type): the button pressed.
  // Null: no box is shown and every question counts as "yes".
  int (*messageBox)(const String& textW, const String& captionW, uint32_t type) = nullptr;
  // Ends the process at once with the code (the user declined). Null: the
  // uninstaller returns false instead.
  void (*exitNow)(int code) = nullptr;
  // Closes running applications of the entries for a phase bit (2 before
  // the first question, 4 after it).
  void (*closeApplications)(Vector<AutoCloseEntry>& entries, int phase, bool automatic) = nullptr;
  // Runs an uninstall batch (which: 1 before the removal, 2 after it) of
  // commands (8-bit); the script options choose whether it is hidden. What
  // it reports goes to the run's record.
  void (*runBatch)(int which, const String& commands, uint64_t scriptOptions, const String& installFolder,
                   bool automatic, ActionLog& actionLog) = nullptr;
  // Path variables of an 8-bit text (null: the text as it is).
  String (*expand)(const String& text) = nullptr;
  // The progress window (script option bit 51): opened after the question,
  // closed at the end of the removal; its bar and status line (null: nothing
  // shown). Each is given progressContext back.
  void (*progressWindow)(void* progressContext, bool open) = nullptr;
  void (*progress)(void* progressContext, int percent) = nullptr;
  void (*status)(void* progressContext, const String& textW) = nullptr;
  void* progressContext = nullptr;
  // Firewall exceptions: connecting (false: no firewall to talk to), one
  // port (protocol 6 or 17) or program (8-bit path), disconnecting.
  bool (*connectFirewall)() = nullptr;
  void (*removePortException)(int32_t port, int protocol) = nullptr;
  void (*removeProgramException)(const String& programPath) = nullptr;
  void (*disconnectFirewall)() = nullptr;
  // Takes the installation folder (8-bit) out of the system's PATH.
  void (*removeFromPath)(const String& folder) = nullptr;
  // The registration is read: the engine takes the icons of its windows
  // from "uninstall.ico" in the uninstall data folder (8-bit path form) and
  // the values of its path variables from the registration. It is given
  // registrationContext back.
  void (*registrationRead)(void* registrationContext, const UninstallRegistration& registration,
                           const String& dataFolder) = nullptr;
  void* registrationContext = nullptr;
  // Restarts Windows.
  void (*restartWindows)() = nullptr;
};

// What the uninstallation found; the entry point needs it after a success.
struct UninstallOutcome {
  UninstallRegistration registration;
  String uninstallDataFolder;
  bool automatic = false;
};

// Uninstalls the product whose registration is named productName.
// automaticRequested: the command line asked for it (/a). True when the
// product was uninstalled without failures.
bool UninstallProduct(const String& productName, bool automaticRequested, const UninstallerHooks& hooks,
                      UninstallOutcome& outcome);

// Message n (UTF-16) of the table the running uninstallation read from
// Uninstall.DAT; empty before it is read and after the run.
String UninstallerMessageW(int number);

// The built-in texts of the uninstaller (8-bit, with the product name).
inline constexpr char kPermissionDeniedText[] =
    "Permission denied.  Please login with an administrator account before uninstalling.";
inline constexpr char kNotInstalledText[] = "No product named '%s' is installed.";
inline constexpr char kNoAccessText[] =
    "Unable to access the uninstall information for:\r\n%s\r\n\r\nThe uninstallation cannot be performed.";
inline constexpr char kCorruptRegistrationText[] =
    "The uninstall information for %s is corrupt.\r\n\r\nThe uninstallation cannot be performed.";
inline constexpr char kSharedCountsFailureText[] =
    "REGISTRY ERROR:  Unable to adjust shared file reference counts.\r\n\r\n";

// Message numbers of the table that Uninstall.DAT carries.
namespace uninstallmessage {
inline constexpr int kFailures = 10;  // with the failure summary
inline constexpr int kDoneTitle = 15;
inline constexpr int kWarningTitle = 20;
inline constexpr int kErrorTitle = 21;
inline constexpr int kDone = 34;
inline constexpr int kSharedFileTitle = 35;
inline constexpr int kConfirm = 53;
inline constexpr int kConfirmTitle = 55;
inline constexpr int kRemoveFont = 56;  // with the face name
inline constexpr int kRemoveFontTitle = 57;
inline constexpr int kNotRemoved = 58;        // heads a failed file's entry
inline constexpr int kRemoveSharedFile = 59;  // with the path
inline constexpr int kStatusFiles = 67;
inline constexpr int kStatusShared = 68;
inline constexpr int kStatusRegistry = 69;
inline constexpr int kStatusAssociations = 70;
inline constexpr int kRestart = 74;
}  // namespace uninstallmessage

}  // namespace tv
