#include "main/UninstallationMode.h"

#include <windows.h>

#include "batch/BatchKinds.h"
#include "batch/CloseApplications.h"
#include "batch/PathVariablesState.h"
#include "batch/PathVariablesSystem.h"
#include "batch/RunBatch.h"
#include "batch/WindowMatch.h"
#include "engine/EngineExit.h"
#include "engine/EngineState.h"
#include "engine/MessageBoxes.h"
#include "engine/RunLog.h"
#include "install/SystemPath.h"
#include "lib/file/CopyMoveDelete.h"
#include "lib/file/Directories.h"
#include "lib/file/PathEncoding.h"
#include "lib/system/Firewall.h"
#include "lib/system/Shutdown.h"
#include "lib/text/WideText.h"
#include "uninstall/SelfRemoval.h"
#include "uninstall/UninstallKeyNames.h"
#include "uninstall/UninstallSteps.h"
#include "uninstall/Uninstaller.h"
#include "wizard/BackgroundStored.h"
#include "wizard/PageRules.h"
#include "wizard/ProgressPage.h"
#include "wizard/WizardPages.h"

namespace tv {

namespace {

int EngineMessageBox(const String& textW, const String& captionW, uint32_t type) {
  return ShowMessageBox(textW, type, captionW);
}

void ExitNow(int code) { EngineExit(code); }

bool AskRetryCancel(const String& textW, const String& captionW) {
  return ShowMessageBox(textW, MB_RETRYCANCEL | MB_ICONWARNING, captionW) == IDRETRY;
}

void ShowWarning(const String& textW, const String& captionW) {
  ShowMessageBox(textW, MB_OK | MB_ICONWARNING, captionW);
}

// The closing texts come from the uninstaller's own table. An entry's phase
// follows from its action alone, so it is assigned again on every call
// rather than once for the process.
void CloseRunningApplications(Vector<AutoCloseEntry>& entries, int phase, bool automatic) {
  if (entries.IsEmpty()) return;
  AssignUninstallerPhases(entries);
  ClosingMode mode;
  mode.uninstalling = true;
  mode.automaticMode = automatic;
  mode.hooks.text = &UninstallerMessageW;
  mode.hooks.askRetryCancel = &AskRetryCancel;
  mode.hooks.showWarning = &ShowWarning;
  mode.hooks.exitRun = &ExitNow;
  CloseApplications(entries, static_cast<uint8_t>(phase), mode);
}

void RunUninstallBatch(int which, const String& commands, uint64_t scriptOptions, const String& installFolder,
                       bool automatic, ActionLog& actionLog) {
  const BatchKind kind = which == 1 ? BatchKind::kUninstall1 : BatchKind::kUninstall2;
  BatchPlace place;
  place.installFolder = installFolder;
  place.automaticMode = automatic;
  RunBatch(MakeUninstallBatchRequest(kind, commands, scriptOptions), place, actionLog);
}

bool ConnectToFirewall() { return ConnectFirewall() == firewallresult::kOk; }
void RemovePort(int32_t port, int protocol) { CloseFirewallPort(static_cast<uint32_t>(port), protocol); }
void RemoveProgram(const String& program) { RemoveFirewallProgram(WidePath(program)); }
void RemoveFromPath(const String& folder) { EditSystemPath(folder, PathEdit::kRemove); }

// A deletion left for the restart asked for one: a planned restart for an
// application's (un)installation.
constexpr uint32_t kUninstallRestartReason = SHTDN_REASON_FLAG_PLANNED | SHTDN_REASON_MAJOR_APPLICATION |
                                             SHTDN_REASON_MINOR_INSTALLATION;
void RestartWindows() {
  // A quiet run never restarts Windows by itself: its exit code says that a
  // restart is needed, and the deployment tool chooses the moment.
  if (QuietMode()) {
    RunLog("A restart is needed to finish; quiet mode leaves it to the caller.");
    NoteRestartNeeded();
    return;
  }
  Shutdown(kShutdownRestart, 0, kUninstallRestartReason);
}

// The icons of the uninstaller's windows, when the installation left them.
void LoadUninstallerIcons(EngineState& state, const String& dataFolder) {
  const String iconW = WidePath(PathJoin(dataFolder, kUninstallIconFileName));
  const wchar_t* path = reinterpret_cast<const wchar_t*>(iconW.w_str());
  if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES) return;
  if (auto big = static_cast<HICON>(LoadImageW(nullptr, path, IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                               GetSystemMetrics(SM_CYICON), LR_LOADFROMFILE))) {
    state.largeIcon = big;
  }
  if (auto little = static_cast<HICON>(LoadImageW(nullptr, path, IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                  GetSystemMetrics(SM_CYSMICON), LR_LOADFROMFILE))) {
    state.smallIcon = little;
  }
}

// The path variables read the registration of the running uninstallation
// from its outcome, which lives until the process ends.
void FillUninstallPathVariables(const void* context, PathVariableState& out) {
  const UninstallOutcome& outcome = *static_cast<const UninstallOutcome*>(context);
  const UninstallRegistration& registration = outcome.registration;
  out.installFolder = registration.installLocation;
  out.uninstallFolder = outcome.uninstallDataFolder;
  out.sharedFolder = registration.sharedPath;
  out.startMenuNameW = registration.productStartMenuW;
  out.productName = registration.displayName;
  out.productVersion = registration.displayVersion;
  out.shortcutMode = registration.shortcutMode;
  CompleteTextForms(out);
}

String ExpandUninstallText(const String& text) {
  String expanded = text;
  ExpandPathVariables(expanded);
  return expanded;
}

// The uninstaller's progress window is the wizard's progress page in the
// banner's look; a quiet run shows no window at all. The hooks are given the
// run's page.
void UninstallProgressWindow(void* progressPage, bool open) {
  ProgressPage& page = *static_cast<ProgressPage*>(progressPage);
  if (open && QuietMode()) return;
  if (open) {
    page.Open(kLayoutBanner);
  } else {
    page.Close();
  }
}

void ShowUninstallProgress(void* progressPage, int percent) {
  static_cast<const ProgressPage*>(progressPage)->ShowPercent(percent);
}

void ShowUninstallStatus(void* progressPage, const String& textW) {
  static_cast<const ProgressPage*>(progressPage)->ShowText(textW);
}

// What the registration hook is given: the engine, the outcome it fills and
// the background window's state, which live until the process ends.
struct UninstallRun {
  EngineState& engine;
  UninstallOutcome& outcome;
  Background& background;
};

void RegistrationRead(void* uninstallRun, const UninstallRegistration& registration, const String& dataFolder) {
  UninstallRun& run = *static_cast<UninstallRun*>(uninstallRun);
  UninstallOutcome& outcome = run.outcome;
  outcome.registration = registration;
  outcome.uninstallDataFolder = dataFolder;
  InstallPathVariables(&FillUninstallPathVariables, &outcome);
  LoadUninstallerIcons(run.engine, dataFolder);
  if (!QuietMode())
    CreateUninstallerBackgroundWindow(run.engine, run.background, registration.scriptOptions, dataFolder);
}

}  // namespace

UninstallerHooks EngineUninstallerHooks(ProgressPage& progressPage) {
  UninstallerHooks hooks;
  hooks.messageBox = &EngineMessageBox;
  hooks.exitNow = &ExitNow;
  hooks.closeApplications = &CloseRunningApplications;
  hooks.runBatch = &RunUninstallBatch;
  hooks.connectFirewall = &ConnectToFirewall;
  hooks.removePortException = &RemovePort;
  hooks.removeProgramException = &RemoveProgram;
  hooks.disconnectFirewall = &DisconnectFirewall;
  hooks.removeFromPath = &RemoveFromPath;
  hooks.registrationRead = &RegistrationRead;
  hooks.expand = &ExpandUninstallText;
  hooks.restartWindows = &RestartWindows;
  hooks.progressWindow = &UninstallProgressWindow;
  hooks.progress = &ShowUninstallProgress;
  hooks.status = &ShowUninstallStatus;
  hooks.progressContext = &progressPage;
  return hooks;
}

bool RunUninstaller(EngineState& engine, const std::string& productName, bool automaticMode, UninstallOutcome& outcome,
                    Background& background) {
  UninstallRun run{engine, outcome, background};
  ProgressPage progressPage(engine);
  UninstallerHooks hooks = EngineUninstallerHooks(progressPage);
  hooks.registrationContext = &run;
  return UninstallProduct(String(productName.c_str()), automaticMode, hooks, outcome);
}

// Only the uninstaller copy inside the installation folder removes itself:
// a setup program started with /u from anywhere else is the user's file,
// and only the emptied folders go.
void StartUninstallerSelfRemoval(const UninstallOutcome& outcome) {
  if (outcome.registration.installLocation.IsEmpty()) return;
  wchar_t own[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, own, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  const String program = EightBitPath(own, static_cast<int32_t>(n));
  const String& folder = outcome.registration.installLocation;
  if (!PathIsInsideFolder(LongPath(program.c_str()), LongPath(folder.c_str()))) {
    // Nothing of ours is in use there: the installed uninstaller copy and
    // the folders (when empty) go now.
    const String& copy = outcome.registration.uninstallerProgram;
    if (PathIsInsideFolder(copy, folder)) DeleteFileWithOptions(copy.c_str(), deleteopt::kMissingIsSuccess);
    // The uninstall sub-folder and each of its parents inside the
    // installation folder, deepest first, then the installation folder.
    if (PathIsInsideFolder(outcome.uninstallDataFolder, folder)) {
      const Array subfolders = FolderChainUpTo(outcome.uninstallDataFolder, folder, kMaxSelfRemovalFolders);
      for (int32_t i = 0; i < subfolders.Count() && RemoveOneDirectory(subfolders[i].c_str()); ++i) {
      }
    }
    RemoveOneDirectory(folder.c_str());
    return;
  }
  ScheduleSelfRemoval(outcome.registration.installLocation, outcome.registration.uninstallSubdir);
}

}  // namespace tv
