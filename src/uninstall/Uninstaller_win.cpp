// The uninstallation from the registration to the final message.
#include "uninstall/Uninstaller.h"

#include <windows.h>

#include "lib/file/CopyMoveDelete.h"
#include "lib/file/Directories.h"
#include "lib/file/PathEncoding.h"
#include "lib/system/FsRedirection.h"
#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"
#include "uninstall/ConditionalDeletion.h"
#include "uninstall/DeferredRenames.h"
#include "uninstall/UninstallFile.h"
#include "uninstall/UninstallStepsRun.h"

namespace tv {

namespace {

// Runs an uninstallation from start to end: UninstallProduct opens the registration, reads its
// values and the uninstall data, asks the user and then calls the removal steps in a fixed order.
// The steps share one UninstallContext, whose read member holds what was installed, rewrite what a
// later run still has to do, and record the failures. The rewritten data is saved before the start
// menu and registry steps. Only a run without failures then deletes that data and the
// registration, so a failed one can be repeated. Scope objects restore the redirection and clear
// the message table when UninstallProduct returns.
constexpr char kInstallLogName[] = "Install.LOG";
constexpr DWORD kProgressCloseDelayMs = 600;
// Closing running applications: the entries that ask first, then the others.
constexpr int kClosePhaseBefore = kAutoClosePhaseOther;
constexpr int kClosePhaseDuring = kAutoClosePhaseAsk;

// The table of the running uninstallation, for the hooks' texts.
const UninstallData* runningData = nullptr;

// Publishes the message table for as long as the object lives. It keeps a pointer, not a copy, so
// the data must outlive it, and two of them must not overlap because the destructor clears the
// pointer instead of restoring an earlier one.
struct RunningData {
  explicit RunningData(const UninstallData& data) { runningData = &data; }
  ~RunningData() { runningData = nullptr; }
  RunningData(const RunningData&) = delete;
  RunningData& operator=(const RunningData&) = delete;
};

// The format must contain exactly one %s and nothing else that takes an argument.
String Formatted(const char* format, const String& argument) {
  String text;
  text.Format(format, argument.c_str());
  return text;
}

// An error box: the error icon, message 21 (or "Error") as its title. In
// automatic mode only with script option bit 35; before the options are
// known, only when the run is not automatic.
void ShowError(const UninstallContext& context, const String& text8, bool optionsKnown) {
  if (!context.hooks->messageBox) return;
  // An automatic run stays silent while optionsKnown is false, because the script options in the
  // context have not been read yet.
  if (context.automatic && !(optionsKnown && context.Option(ScriptOption::kUninstallerErrorBoxes))) return;
  // The table is empty until Uninstall.DAT has been read, so errors before that point get the
  // fixed title.
  String title = context.Message(uninstallmessage::kErrorTitle);
  if (title.IsEmpty()) title = String::Wide(L"Error");
  context.hooks->messageBox(Utf16FromAnsi(text8), title, MB_OK | MB_ICONERROR);
}

// The registered command line is UTF-16; its program, too.
String CommandLineProgramW(const String& commandLineW) {
  // The parser works on 8-bit text. Going through UTF-8 instead of the ANSI code page keeps
  // characters that the code page lacks.
  String text8;
  FromUtf16(text8, commandLineW.w_str(), commandLineW.Chars(), kCodePageUtf8);
  return ToUtf16(CommandLineProgram(text8), kCodePageUtf8);
}

void ReadRegistration(RegistryKey& key, const String& productName, UninstallRegistration& out) {
  namespace v = uninstallkey;
  out.displayName = key.ReadText(v::kDisplayName, productName);
  // The default above serves a missing value; this line also covers one that is present but empty.
  if (out.displayName.IsEmpty()) out.displayName = productName;
  // Read as UTF-16 and then turned into the 8-bit path form, so a folder name outside the ANSI
  // code page is not lost.
  out.installLocation = EightBitPathOf(key.ReadTextW(Utf16FromAnsi(v::kInstallLocation)));
  // A location made of blanks becomes empty here, which ReadRegistrationFacts then rejects as
  // corrupt.
  out.installLocation.Trim(" \t");
  out.scriptOptions = ParseOptionText(key.ReadText(v::kProductFlags));
  out.productOptions = ParseOptionText(key.ReadText(v::kProductFlags2));
  out.bitness = key.ReadInteger(v::kBitness, 0);
  out.displayVersion = key.ReadText(v::kDisplayVersion);
  out.uninstallSubdir = key.ReadText(v::kUninstallSubdir);
  out.productFonts = key.ReadText(v::kProductFonts);
  // Mode 1 selects the folders of all users for the start menu and the desktop; other values, the
  // default 0 included, select those of the current user.
  out.shortcutMode = key.ReadInteger(v::kShortcutMode, 0);
  out.notifyUrl = key.ReadText(v::kNotifyUrl);
  out.sharedPath = key.ReadText(v::kSharedPath);
  out.productStartMenuW = key.ReadTextW(Utf16FromAnsi(v::kProductStartMenu));
  out.uninstallBatch1 = key.ReadText(v::kUninstallBatch1);
  out.uninstallBatch2 = key.ReadText(v::kUninstallBatch2);
  out.sharedFiles = key.ReadText(v::kSharedFiles);
  out.productRegistry = key.ReadText(v::kProductRegistry);
  out.uninstallerProgram = EightBitPathOf(CommandLineProgramW(key.ReadTextW(Utf16FromAnsi(v::kUninstallString))));
}

// Hands one batch to the hook and then drops its registry value. An empty batch leaves the
// registration untouched.
void RunBatchValue(UninstallContext& context, RegistryKey& registration, const char* valueName, const String& commands,
                   int which) {
  if (commands.IsEmpty()) return;
  if (context.hooks->runBatch) {
    context.hooks->runBatch(which, commands, context.registration.scriptOptions, context.installFolder,
                            context.automatic, context.record);
  }
  // With the value gone, a run repeated after a failure does not execute the same commands again.
  // The key must still be open for writing here.
  registration.DeleteValue(valueName);
}

// Deletes the registration key itself, from the Uninstall key.
void DeleteRegistration(const String& productName) {
  // The product's key is deleted by name through its parent, in the same 32-bit view that
  // OpenRegistration used.
  RegistryKey root;
  if (root.Open(HKEY_LOCAL_MACHINE, String(kUninstallRootPath), kRegOpenExisting, kRegAccessFull | kRegView32) ==
      kRegOpenFailed) {
    return;
  }
  root.DeleteKey(productName);
}

// File-system redirection is off for a 64-bit product from the reading of
// its registration to the end of the removal, whichever way the run ends.
class RedirectionOffFor64Bit {
 public:
  // For a 32-bit product nothing is switched, and Revert then has nothing to undo.
  explicit RedirectionOffFor64Bit(bool is64Bit)
      : off_(is64Bit), token_(is64Bit ? RequireFsRedirectionOff() : nullptr) {}
  ~RedirectionOffFor64Bit() { Revert(); }
  RedirectionOffFor64Bit(const RedirectionOffFor64Bit&) = delete;
  RedirectionOffFor64Bit& operator=(const RedirectionOffFor64Bit&) = delete;
  // May be called early and more than once: off_ is cleared, so the destructor does not revert a
  // second time.
  void Revert() {
    if (off_) RevertFsRedirection(token_);
    off_ = false;
  }

 private:
  bool off_;
  // Comes from switching redirection off and is handed back when it is reverted.
  void* token_;
};

// The registration, opened with the access that its deletion needs.
bool OpenRegistration(const UninstallContext& context, RegistryKey& registration) {
  const String keyPath = RegistrationKeyPath(context.productName);
  // This first open only proves that the user has full access. Finding out now, before anything is
  // removed, avoids a run that could not delete its registration at the end.
  if (registration.Open(HKEY_LOCAL_MACHINE, keyPath, kRegOpenExisting, kRegAccessFull | kRegView32) == kRegOpenFailed) {
    // Read at once, because building the text or showing the box could overwrite the error code.
    const DWORD error = GetLastError();
    ShowError(context,
              error == ERROR_ACCESS_DENIED ? String(kPermissionDeniedText)
                                           : Formatted(kNotInstalledText, context.productName),
              false);
    return false;
  }
  // The probe is closed, and the rest of the run works through a handle with read and write access
  // only.
  registration.CloseAll();
  if (registration.Open(HKEY_LOCAL_MACHINE, keyPath, kRegOpenExisting, kRegAccessReadWrite | kRegView32) ==
      kRegOpenFailed) {
    ShowError(context, Formatted(kNoAccessText, context.productName), false);
    return false;
  }
  return true;
}

// The registration's values and the folders they name.
bool ReadRegistrationFacts(UninstallContext& context, RegistryKey& registration) {
  ReadRegistration(registration, context.productName, context.registration);
  const UninstallRegistration& facts = context.registration;
  // The script can make the run automatic but cannot undo a request from the command line. It is
  // applied before the check below, so that error already follows the right mode.
  if (facts.HasScriptOption(ScriptOption::kAutomaticUninstall)) context.automatic = true;
  // The data folder and the removals are based on this folder, so the run cannot go on without it.
  if (facts.installLocation.IsEmpty()) {
    ShowError(context, Formatted(kCorruptRegistrationText, facts.displayName), true);
    return false;
  }
  context.installFolder = facts.installLocation;
  context.dataFolder = UninstallDataFolder(facts.installLocation, facts.uninstallSubdir);
  // This view is for the product's own registry entries; the registration itself stays in the
  // 32-bit view.
  context.view = facts.Is64Bit() ? kRegView64 : kRegView32;
  // Called once both folders are known but before Uninstall.DAT is read, so UninstallerMessageW
  // still returns an empty text inside this hook.
  if (context.hooks->registrationRead)
    context.hooks->registrationRead(context.hooks->registrationContext, facts, context.dataFolder);
  return true;
}

bool ReadUninstallData(UninstallContext& context, const String& dataPath) {
  const int readCode = ReadUninstallFile(dataPath, context.read);
  if (readCode != 0) {
    ShowError(context, UninstallFileReadFailureText(context.registration.displayName, dataPath, readCode), true);
    return false;
  }
  // Has to be ready before the first removal step, because the steps add to it what they could not
  // remove.
  context.rewrite = UninstallDataForRewrite(context.read);
  return true;
}

// Running applications and the question. False when the user declined.
bool ConfirmRemoval(UninstallContext& context, RedirectionOffFor64Bit& redirection) {
  const UninstallerHooks& hooks = *context.hooks;
  if (hooks.closeApplications) hooks.closeApplications(context.read.autoClose, kClosePhaseBefore, context.automatic);
  // An automatic run, or one without a message box, goes ahead without the question.
  if (!context.automatic && hooks.messageBox &&
      hooks.messageBox(context.Message(uninstallmessage::kConfirm), context.Message(uninstallmessage::kConfirmTitle),
                       MB_YESNO | MB_ICONQUESTION) != IDYES) {
    // The exit does not come back, so nothing of this scope is undone after it.
    redirection.Revert();
    if (hooks.exitNow) hooks.exitNow(1);
    // Reached only without an exit hook. Nothing of the product's files or registry has been
    // removed yet.
    return false;
  }
  if (hooks.closeApplications) hooks.closeApplications(context.read.autoClose, kClosePhaseDuring, context.automatic);
  return true;
}

void RemoveAssociationsAndFonts(UninstallContext& context, RegistryKey& registration) {
  context.Status(uninstallmessage::kStatusAssociations);
  context.Progress(1);
  RestoreAssociations(context);
  context.Status(uninstallmessage::kStatusFiles);
  context.Progress(3);
  RemoveFonts(context, registration);
  // Announces the work of ReleaseSharedParts, which follows after the installation log is gone.
  context.Status(uninstallmessage::kStatusShared);
  context.Progress(5);
}

// The installation log goes even when other removals fail.
void RemoveInstallLog(const UninstallContext& context) {
  if (context.Option(ScriptOption::kKeepInstallLog)) return;
  DeleteFileWithOptions(PathJoin(context.dataFolder, kInstallLogName).c_str(), deleteopt::kMissingIsSuccess);
}

// Shared files, packages and pins; the plan of the removal list.
UninstallListPlan ReleaseSharedParts(UninstallContext& context, RegistryKey& registration) {
  ReleaseSharedFiles(context, registration);
  RemoveMsiPackages(context);
  UninstallListPlan plan = PlanUninstallList(context.read.items);
  // Done while the files are still there, because the unpin verb acts on an existing item;
  // RemoveListedItems deletes the files only later.
  UnpinItems(plan.pinned);
  return plan;
}

// Files, restart-time leftovers, conditional deletions and folders.
void RemoveListedItemsAndFolders(UninstallContext& context, const UninstallListPlan& plan) {
  context.Progress(10);
  RemoveListedItems(context, plan);
  context.Progress(92);
  // Needs the paths that RemoveListedItems has just collected, so it cannot move ahead of it.
  CleanPendingRenames(context.deletedFiles, nullptr);
  DeletionHooks deletionHooks;
  deletionHooks.expand = context.hooks->expand;
  RunConditionalDeletions(kDeletionPhaseUninstallation, context.installFolder, context.rewrite.conditionalDeletions,
                          context.registration.scriptOptions, deletionHooks, context.record);
  context.Progress(93);
  // Folders come last because one that still holds a file cannot be removed; the steps above may
  // have emptied it.
  RemoveRecordedFolders(context, plan.folders);
}

void RemoveStartMenuAndRegistry(UninstallContext& context, RegistryKey& registration) {
  RemoveStartMenuFolder(context);
  context.Status(uninstallmessage::kStatusRegistry);
  context.Progress(95);
  RemoveRegistryRecords(context);
  // The key is handed over still open; it is closed only in RemoveRecordsUnlessFailed.
  RemoveProductKey(context, registration);
  RemoveRegistry2Records(context);
}

void RemoveFirewallExceptionsAndDrivers(UninstallContext& context) {
  context.Progress(96);
  RemoveFirewallExceptions(context);
  context.Progress(97);
  RemoveDrivers(context);
}

void RemoveProductFolders(const UninstallContext& context) {
  // With this option the whole tree goes, including files that the installation did not put there.
  // Otherwise only recorded items are removed.
  if (context.Option(ScriptOption::kUninstallRemovesFolder)) RemoveDirectoryTree(context.installFolder.c_str());
  context.Progress(98);
  // Only the folder itself is tried, not its contents, so it stays while it still holds files of
  // other products.
  if (!context.registration.sharedPath.IsEmpty()) RemoveOneDirectory(context.registration.sharedPath.c_str());
}

// Without failures the records and the registration go. True when the run
// had failures.
bool RemoveRecordsUnlessFailed(UninstallContext& context, RegistryKey& registration, const String& dataPath) {
  // One entry from any step is enough to keep the data file and the registration for another run.
  const bool failed = !context.record.failures.IsEmpty();
  if (!failed) {
    // The file may have gone already with the installation folder, so a missing one is no error.
    DeleteFileWithOptions(dataPath.c_str(), deleteopt::kMissingIsSuccess);
    if (context.Option(ScriptOption::kAddToPath) && context.hooks->removeFromPath) {
      context.hooks->removeFromPath(context.installFolder);
    }
    // Runs before the key is closed, because the batch's value is deleted through it.
    RunBatchValue(context, registration, uninstallkey::kUninstallBatch2, context.registration.uninstallBatch2, 2);
    // Windows only finishes deleting a key once its handles are closed, so ours is closed first.
    registration.CloseAll();
    DeleteRegistration(context.productName);
  }
  // Matters after a failure; on the other path the key is already closed.
  registration.CloseAll();
  return failed;
}

// The full bar stays in sight for a moment before the window goes.
void CloseProgressWindow(const UninstallContext& context, bool opened) {
  // opened is true only when the hook exists, so the call below needs no test of its own.
  if (!opened) return;
  Sleep(kProgressCloseDelayMs);
  context.hooks->progressWindow(context.hooks->progressContext, false);
}

// The final message, and the restart the script asks for. True when the
// product was uninstalled without failures.
bool ShowFinalMessage(const UninstallContext& context, bool failed) {
  const UninstallerHooks& hooks = *context.hooks;
  if (failed) {
    // An automatic run reports failures only through the return value.
    if (!context.automatic && hooks.messageBox) {
      hooks.messageBox(FillMessageW(context.Message(uninstallmessage::kFailures),
                                    Utf16FromAnsi(context.record.failures)),
                       context.Message(uninstallmessage::kWarningTitle), MB_OK | MB_ICONWARNING);
    }
    // A restart is not offered after failures, even if the script asks for one.
    return false;
  }
  if (!context.automatic && hooks.messageBox) {
    hooks.messageBox(context.Message(uninstallmessage::kDone), context.Message(uninstallmessage::kDoneTitle),
                     MB_OK | MB_ICONINFORMATION);
  }
  if (context.Option(ScriptOption::kRestartAfterUninstall) && hooks.restartWindows) {
    // The tests go from left to right: an automatic run or one without a message box restarts at
    // once, and otherwise the user decides.
    if (context.automatic || !hooks.messageBox ||
        hooks.messageBox(context.Message(uninstallmessage::kRestart), context.Message(uninstallmessage::kWarningTitle),
                         MB_YESNO | MB_ICONQUESTION) == IDYES) {
      hooks.restartWindows();
    }
  }
  // The answer about the restart does not change the result.
  return true;
}

}  // namespace

String UninstallerMessageW(int number) { return runningData ? UninstallMessage(*runningData, number) : String(); }

// A missing product, unreadable data, a user who declined and a removal with failures all return
// false. The outcome is cleared at the start and filled only at the end, so after an early return
// it is empty.
bool UninstallProduct(const String& productName, bool automaticRequested, const UninstallerHooks& hooks,
                      UninstallOutcome& outcome) {
  // Declared before the scope objects that refer to it, so it is destroyed after them.
  UninstallContext context;
  // The steps are handed the record; the crash handler, called with the fault
  // alone, finds it through the scope.
  const ActionLogScope recording(context.record);
  // Only the address is kept, so the caller's hooks must stay valid for the whole call.
  context.hooks = &hooks;
  context.productName = productName;
  context.automatic = automaticRequested;
  outcome = UninstallOutcome();

  RegistryKey registration;
  if (!OpenRegistration(context, registration)) return false;
  if (!ReadRegistrationFacts(context, registration)) return false;
  // The bitness is known only after the registration has been read, and the switch has to come
  // before the first use of the product's paths.
  RedirectionOffFor64Bit redirection(context.registration.Is64Bit());
  const String dataPath = UninstallFilePath(context.dataFolder);
  if (!ReadUninstallData(context, dataPath)) return false;
  // From here on the hooks can fetch texts by number. The object refers to context.read, which
  // therefore has to stay in place.
  const RunningData running(context.read);
  if (!ConfirmRemoval(context, redirection)) return false;
  // Combines the script's wish with the presence of the hook, and is passed to CloseProgressWindow
  // so that only an opened window is closed.
  const bool progressWindow = context.Option(ScriptOption::kUninstallerProgressWindow) && hooks.progressWindow;
  if (progressWindow) hooks.progressWindow(hooks.progressContext, true);

  // The first batch runs before the first removal, so its commands still find the product in
  // place.
  RunBatchValue(context, registration, uninstallkey::kUninstallBatch1, context.registration.uninstallBatch1, 1);
  RemoveAssociationsAndFonts(context, registration);
  RemoveInstallLog(context);
  const UninstallListPlan plan = ReleaseSharedParts(context, registration);
  RemoveListedItemsAndFolders(context, plan);
  // What is left, for a later uninstallation.
  WriteUninstallFile(context.rewrite, dataPath);
  // The data file has been written by now, so a step from here on that adds to context.rewrite
  // would not have it saved.
  RemoveStartMenuAndRegistry(context, registration);
  RemoveFirewallExceptionsAndDrivers(context);
  RemoveProductFolders(context);
  const bool failed = RemoveRecordsUnlessFailed(context, registration, dataPath);

  NotifyDesktopChanged(context.registration.shortcutMode == 1);
  context.Progress(100);
  // Redirection comes back before the closing delay and the final boxes, not only when the scope
  // ends.
  redirection.Revert();
  CloseProgressWindow(context, progressWindow);

  // Filled after a failed removal as well, before the final message can start a restart.
  outcome.registration = context.registration;
  outcome.uninstallDataFolder = context.dataFolder;
  outcome.automatic = context.automatic;
  return ShowFinalMessage(context, failed);
}

}  // namespace tv
