#include "install/Sequence.h"

#include <windows.h>

#include <shlobj.h>

#include <string>

#include "batch/PathVariables.h"
#include "batch/PathVariablesSystem.h"
#include "engine/AutomaticMode.h"
#include "engine/CorruptionReport.h"
#include "engine/EngineExit.h"
#include "engine/EngineState.h"
#include "engine/MessageBoxes.h"
#include "engine/RunLog.h"
#include "engine/ScriptPlaceholders.h"
#include "install/Components.h"
#include "install/EarlierInstall.h"
#include "install/FileInstall.h"
#include "install/Finishing.h"
#include "install/InstallState.h"
#include "install/InstallType.h"
#include "install/ProgressView.h"
#include "install/Registration.h"
#include "install/RegistryEntries.h"
#include "install/SequenceChecks.h"
#include "install/SequenceFolders.h"
#include "install/SequenceParts.h"
#include "install/SequenceRestorePoint.h"
#include "install/SequenceText.h"
#include "install/Shortcuts.h"
#include "install/Status.h"
#include "install/UninstallKeyValues.h"
#include "payload/DocumentText.h"
#include "payload/VersionText.h"
#include "lib/file/Directories.h"
#include "lib/file/Drives.h"
#include "lib/file/Handles.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/PathText.h"
#include "lib/registry/RegistryKey.h"
#include "lib/system/ErrorText.h"
#include "lib/system/FsRedirection.h"
#include "lib/system/MessagePump.h"
#include "lib/system/SystemFunctions.h"
#include "lib/system/VersionFacts.h"
#include "lib/text/CodePage.h"
#include "lib/text/WideText.h"
#include "net/CompletionNotification.h"
#include "payload/LanguageTextNumbers.h"
#include "payload/PayloadFormat.h"
#include "uninstall/ActionLog.h"
#include "uninstall/InstallLogFinish.h"
#include "wizard/BackgroundWindow.h"
#include "wizard/MustUninstallBatch.h"
#include "wizard/PageRules.h"
#include "wizard/ProgressPage.h"
#include "wizard/WizardPages.h"

namespace tv {

namespace {

inline constexpr wchar_t kInstallationMutexName[] = L"Tolvarine GCS";

// Progress values between the files and the end.
inline constexpr int kProgressRestorePoint = 1;
inline constexpr int kProgressUninstallerFiles = 97;
inline constexpr int kProgressUninstallerFilesDone = 98;
inline constexpr int kProgressRegistry = 99;
inline constexpr int kProgressComplete = 100;

[[noreturn]] void ExitInstallation() { EngineExit(1); }

[[noreturn]] void ExitWithMessage(const String& messageW) {
  ShowMessageBox(messageW, MB_OK | MB_ICONERROR);
  ExitInstallation();
}

// ---- 1 to 7: before anything is known of the product's earlier state ----

// Boxes without a caption of their own (the folder's registry value, the
// archive, the Windows checks) carry the product's title once the script has
// given it: the wizard's caption in the current language, else the product
// name.
void AdoptProductTitle(EngineState& engine) {
  String titleW = EngineText(langtext::kPageCaption);
  if (titleW.IsEmpty()) titleW = Utf16FromCp1252(engine.settings.ProductName);
  if (titleW.IsEmpty()) return;
  engine.productTitleW = titleW;
  engine.productTitle = AnsiFromUtf16(titleW).c_str();
}

void SettleLanguage(EngineState& engine, Background& background) {
  AdoptProductTitle(engine);
  // With one language (or in automatic mode) the script reader's choice
  // stands. The title is the language's text 0 from here on.
  if (ShowsLanguagePage(engine.settings.Languages.Names.Count(), AutomaticMode()) &&
      !ShowLanguagePage(engine, background)) {
    ExitInstallation();
  }
  AdoptProductTitle(engine);
  HWND window = engine.backgroundWindow;
  if (!window) return;
  // The caption stays the taskbar text; text 0 is the painted title when the
  // script names none, so the window only repaints in the chosen language.
  RepaintBackground(background);
  SetForegroundWindow(window);
}

void CheckBitness(EngineState& engine, void*& redirectionToken) {
  const uint8_t bitness = engine.settings.Bitness;
  const bool windows64 = IsNative64(CurrentVersionFacts());
  const bool wrong = (bitness == 1 && !windows64) || (bitness == 2 && windows64);
  if (wrong) {
    NoteRunEnding(RunEnding::kUnsupportedSystem);
    if (AutomaticMode()) ExitInstallation();
    ExitWithMessage(WithValue(EngineText(langtext::kWrongBitness), Utf16FromAscii(bitness == 1 ? "64" : "32")));
  }
  // A 64-bit product's files belong in the real system folders.
  if (bitness == 1) redirectionToken = RequireFsRedirectionOff();
}

void CheckWindowsVersion(EngineState& engine) {
  const Settings& script = engine.settings;
  if (script.MinimumWindowsVersion.IsZero() && script.ExcludedWindowsKinds == 0) return;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const VersionFacts& facts = CurrentVersionFacts();
  SetCursor(previous);
  if (IsBelowMinimumWindows(facts, script.MinimumWindowsVersion)) {
    NoteRunEnding(RunEnding::kUnsupportedSystem);
    ExitWithMessage(WithValue(EngineText(langtext::kWindowsTooOld),
                              Utf16FromAnsi(MinimumWindowsText(script.MinimumWindowsVersion))));
  }
  if (IsExcludedWindows(facts, script.ExcludedWindowsKinds)) {
    NoteRunEnding(RunEnding::kUnsupportedSystem);
    ExitWithMessage(WithValue(EngineText(langtext::kExcludedWindows), Utf16FromAnsi(OsName(facts))));
  }
}

bool HasAdministratorRights() {
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0,
                                &administrators)) {
    return false;
  }
  BOOL member = FALSE;
  if (!CheckTokenMembership(nullptr, administrators, &member)) member = FALSE;
  FreeSid(administrators);
  return member != FALSE;
}

void CheckAdministratorRights(EngineState& engine) {
  const uint8_t requirement = engine.settings.AdministratorRequirement;
  if (requirement < 1 || requirement > 3 || HasAdministratorRights()) return;
  if (requirement == 1) ExitWithMessage(EngineText(langtext::kAdministratorRequired));
  if (!AskOkCancel(EngineText(langtext::kAdministratorAdvised), EngineText(langtext::kQuestionCaption)))
    ExitInstallation();
}

void FindMasterProduct(EngineState& engine) {
  Settings& script = engine.settings;
  if (!script.HasScriptOption(ScriptOption::kAddOn)) return;
  // Both names default to the product's own.
  const String& keyName = script.MasterKeyName.IsEmpty() ? script.ProductName : script.MasterKeyName;
  const String& masterName = script.MasterProductName.IsEmpty() ? script.ProductName : script.MasterProductName;
  const String masterFolder = ReadUninstallValue(keyName, uninstallvalue::kInstallLocation);
  if (masterFolder.IsEmpty() || !DirectoryExists(masterFolder.c_str())) {
    ExitWithMessage(WithValue(EngineText(langtext::kMasterMissing), Utf16FromAnsi(masterName)));
  }
  String folder = script.DefaultInstallationFolder;
  if (folder.RemovePrefix("<master>")) {
    String joined = masterFolder;
    joined.Append(folder);
    script.DefaultInstallationFolder = joined;
  }
}

// The script's folder text may name the running Windows ("<os>") and use path
// variables; both are settled once, before any rule reads the text.
void SettleInstallationFolderText(EngineState& engine) {
  String& folder = engine.settings.DefaultInstallationFolder;
  if (folder.IsEmpty()) return;
  folder.ReplaceText("<os>", OsName(CurrentVersionFacts()).c_str());
  ExpandPathVariables(folder);
}

void TakeInstallationMutex(EngineState& engine) {
  if (!engine.settings.HasScriptOption(ScriptOption::kOneInstallationAtATime)) return;
  // Not owned at creation: taking it is a separate, non-waiting step, so an
  // engine that finds it held says so at once. The handle stays open until the
  // process ends, which releases the mutex for the next installer.
  KernelHandle mutex(CreateMutexW(nullptr, FALSE, kInstallationMutexName));
  if (!mutex) return;
  const DWORD taken = WaitForSingleObject(mutex.Get(), 0);
  if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) {
    mutex.Release();
    return;
  }
  mutex.Reset();
  NoteRunEnding(RunEnding::kAnotherInstallation);
  ExitWithMessage(EngineText(langtext::kAnotherInstallation));
}

void ShowGreetingPage(EngineState& engine) {
  if (ShowsGreeting(AutomaticMode(), engine.settings.ScriptOptions) && !ShowGreeting(engine)) ExitInstallation();
}

// A product with a password is never installed without it: in automatic mode
// the page's default, an empty answer, is wrong.
void RequirePassword(EngineState& engine) {
  const String& password = engine.settings.InstallationPassword;
  if (password.IsEmpty()) return;
  if (AutomaticMode() || !ShowPasswordPage(engine, Utf16FromCp1252(password))) ExitInstallation();
}

// The licence pages, then the readme pages, each text with its placeholders
// replaced and the lead text before the first.
void ShowDocumentPages(EngineState& engine, PageKind kind, const Array& texts, int leadText) {
  const TextPlaceholders values = ScriptPlaceholders(engine.settings);
  Array pages;
  for (int32_t i = 0; i < texts.Count(); ++i)
    pages.Append(ReplaceTextPlaceholders(DocumentTextUtf16(texts[i]), values));
  for (const String& text : DocumentPageTexts(pages, EngineText(leadText))) {
    if (!ShowDocumentPage(engine, kind, text)) ExitInstallation();
  }
}

void ShowLicencesAndReadmes(EngineState& engine) {
  if (AutomaticMode()) return;
  ShowDocumentPages(engine, PageKind::kLicence, engine.settings.LicenceTexts, langtext::kLicenceLead);
  ShowDocumentPages(engine, PageKind::kReadme, engine.settings.ReadmeTexts, langtext::kReadmeLead);
}

// ---- 8 to 15: the earlier installation, the folder, the questions ----------

// The product's key under the Uninstall key: the script's name for it, or
// else the product name.
const String& UninstallKeyName(EngineState& engine) { return engine.settings.UninstallKey(); }

void DetectEarlierInstallation(EngineState& engine, InstallState& state) {
  const Settings& script = engine.settings;
  if (!script.HasScriptOption(ScriptOption::kUninstallSupport)) return;
  state.earlier = ReadEarlierInstallation(UninstallKeyName(engine), script.PreviousLocationValue,
                                          (script.ProductOptions & ProductOption::kDeletePreviousLocation) != 0);
}

String ProgramFilesFolder(EngineState& engine) {
  WCHAR path[MAX_PATH] = {};
  auto getFolder = SystemFunction<SystemFn::kSHGetSpecialFolderPathW>();
  String base;
  if (getFolder && getFolder(nullptr, path, CSIDL_PROGRAM_FILES, FALSE)) {
    FromUtf16(base, path, static_cast<int32_t>(wcslen(path)), kCodePageAnsi);
  } else {
    base = "C:\\Program Files";
  }
  return ProgramFilesBase(base, engine.settings.Bitness);
}

// The installation folder from a registry value ("HKLM\key\value").
std::string FolderFromRegistry(const String& valuePath) {
  String keyPath, valueName, folder;
  if (SplitValuePath(valuePath, keyPath, valueName)) {
    RegistryKey key;
    if (key.OpenPath(keyPath, kRegOpenExisting, kRegAccessRead) != kRegOpenFailed) folder = key.ReadText(valueName);
  }
  if (folder.IsEmpty()) {
    String message;
    message.AppendFormat("Failed to obtain installation directory from \"%s\"", valuePath.c_str());
    ExitWithMessage(Utf16FromAnsi(message));
  }
  ExpandPathVariables(folder);
  if (!DirectoryExists(folder.c_str())) {
    String message;
    message.AppendFormat("Installation directory \"%s\" obtained from \"%s\" does not exist.", folder.c_str(),
                         valuePath.c_str());
    ExitWithMessage(Utf16FromAnsi(message));
  }
  return folder.c_str();
}

// An empty default folder is the product's name; a relative one lies under
// the Program Files folder.
// A folder from the command line may be an 8-bit path behind the UTF-8 path
// marker: whether it is absolute is read after the marker.
std::string AbsoluteInstallationFolder(EngineState& engine, const String& folderText) {
  String folder = folderText.IsEmpty() ? engine.settings.ProductName : folderText;
  const char* text = folder.c_str();
  if (IsMarkedPath(text)) ++text;
  if (path::IsAbsolute(std::string_view(text))) return folder.c_str();
  return PathJoin(ProgramFilesFolder(engine), folder).c_str();
}

// The space an installation in the folder needs, by its drive's clusters.
uint64_t RequiredSpaceIn(const EngineState& engine, const String& folderW, const std::vector<int32_t>& recordSizes) {
  const uint32_t cluster = folderW.IsEmpty() ? 0 : BytesPerClusterW(folderW.w_str());
  const int64_t image = engine.engineImageSize ? static_cast<int64_t>(engine.engineImageSize) : engine.engineFileSize;
  const int64_t space = RequiredInstallationSpace(recordSizes, cluster, image, engine.settings.ExtraSpace);
  return space > 0 ? static_cast<uint64_t>(space) : 0;
}

// Until the files are in, an end of the run takes away the empty folders it
// made.
void NoteCreatedFolders(InstallState& state, const Array& foldersW) {
  for (int32_t i = 0; i < foldersW.Count(); ++i) state.createdFolders.Append(EightBitPathOf(foldersW[i]));
  if (!state.createdFolders.IsEmpty()) ExitParts().foldersOfUnfinishedRun = &state.createdFolders;
}

// The folder page until it accepts a folder; Cancel ends the installation.
void ChooseFolderInteractively(EngineState& engine, InstallState& state, const std::vector<int32_t>& recordSizes) {
  FolderPageFacts facts;
  facts.folderW = WidePath(String(state.installFolder.c_str()));
  facts.startMenuPageFollows = ShowsStartMenuPage(AutomaticMode(), engine.settings.ScriptOptions) &&
                               !state.earlier.present;
  facts.earlierInstallationPresent = state.earlier.present;
  facts.programFilesW = WidePath(ProgramFilesFolder(engine));
  facts.requiredSpace = [&engine, &recordSizes](const String& folderW) {
    return RequiredSpaceIn(engine, folderW, recordSizes);
  };
  FolderChoice choice;
  const bool chosen = ChooseFolderOnPage(engine, facts, choice);
  NoteCreatedFolders(state, choice.createdFolders);
  if (!chosen) ExitInstallation();
  state.installFolder = EightBitPathOf(choice.folderW).c_str();
  state.folderIsNew = choice.createdNew;
}

// True when the earlier installation's folder was taken (step 14 follows).
bool ChooseInstallationFolder(EngineState& engine, InstallState& state, const std::vector<int32_t>& recordSizes) {
  const Settings& script = engine.settings;
  bool overEarlier = false;
  bool fromPage = false;
  if (ClassifyFolderText(script.DefaultInstallationFolder) == FolderTextKind::kRegistryValue) {
    state.installFolder = FolderFromRegistry(script.DefaultInstallationFolder);
  } else if (script.HasScriptOption(ScriptOption::kUninstallSupport) && state.earlier.present) {
    state.installFolder = state.earlier.folder.c_str();
    overEarlier = true;
  } else {
    const std::string& override = engine.commandLine.installFolder;
    state.installFolder = override.empty() ? AbsoluteInstallationFolder(engine, script.DefaultInstallationFolder)
                                           : AbsoluteInstallationFolder(engine, String(override.c_str()));
    fromPage = ShowsFolderPage(AutomaticMode(), script.ScriptOptions);
  }
  while (state.installFolder.size() > 3 && state.installFolder.back() == '\\') state.installFolder.pop_back();
  state.folderIsNew = !DirectoryExists(state.installFolder.c_str());
  if (fromPage) ChooseFolderInteractively(engine, state, recordSizes);
  state.removableInstallation = DriveIsRemovableW(WidePath(state.installFolder.c_str()).w_str());
  return overEarlier;
}

void DecideOverEarlierInstallation(EngineState& engine, InstallState& state) {
  Settings& script = engine.settings;
  const String& newVersion = script.DisplayVersion;
  if (script.HasScriptOption(ScriptOption::kMustUninstallEarlier) &&
      MustUninstallFirst(state.earlier.version, script.MustUninstallVersion, CompareVersionTexts)) {
    // The earlier copy has to go first: that is the user's decision, and a
    // quiet run has nobody to take it, so it ends as declined.
    if (QuietMode()) {
      RunLogCp1252("The earlier version must be uninstalled first; declined in quiet mode: ", state.earlier.version);
      NoteRunEnding(RunEnding::kCancelled);
      ExitInstallation();
    }
    script.AutomaticModeOverride = 2;
    String command = ReadUninstallValue(UninstallKeyName(engine), uninstallvalue::kQuietUninstallString);
    if (command.IsEmpty()) command = ReadUninstallValue(UninstallKeyName(engine), uninstallvalue::kUninstallString);
    if (command.IsEmpty()) ExitWithMessage(EngineText(langtext::kNoUninstallCommand));
    // Accepted, the earlier copy is removed and this installation starts
    // again after it; either way this run ends here.
    if (ShowMustUninstallPage(engine, Utf16FromAnsi(state.earlier.version)))
      StartMustUninstallBatch(Utf16FromAnsi(command));
    ExitInstallation();
  }
  const String limit = ReadUninstallValue(UninstallKeyName(engine), uninstallvalue::kNoDowngradeBelow);
  if (RefusedByDowngradeLimit(newVersion, limit, CompareVersionTexts)) {
    NoteRunEnding(RunEnding::kNewerInstalled);
    RunLogCp1252("Refused: the installed version allows no version below ", limit);
    if (AutomaticMode()) ExitInstallation();
    ExitWithMessage(WithValue(EngineText(langtext::kBelowDowngradeLimit), Utf16FromAnsi(limit)));
  }
  // The type decides the batches and the notification, so it is worked out in
  // every mode; only the question is left to interactive runs.
  state.installType = DecideInstallType(script.HasScriptOption(ScriptOption::kCompareVersions), state.earlier.version,
                                        newVersion, CompareVersionTexts);
  if (AutomaticMode()) return;
  if (!script.HasScriptOption(ScriptOption::kNoInstallTypeQuestion)) {
    String questionW = EngineText(langtext::kEarlierFolderFound);
    questionW.Append(WidePath(state.earlier.folder));
    questionW.Append(EngineText(static_cast<int>(state.installType)));
    if (!AskYesNo(questionW, EngineText(langtext::kInstallTypeCaption))) ExitInstallation();
  }
  if (script.HasScriptOption(ScriptOption::kAskBeforeUpgrading) &&
      AsksUpgradeQuestion(state.earlier.version, script.UpgradeQuestionVersion, CompareVersionTexts)) {
    if (!AskOkCancel(EngineText(langtext::kUpgradeQuestion), EngineText(langtext::kQuestionCaption)))
      ExitInstallation();
  }
}

void ChooseStartMenuFolder(EngineState& engine, InstallState& state) {
  // With an earlier installation its folder is used again; otherwise the
  // script's, which the start-menu page may change.
  if (state.earlier.present && !state.earlier.startMenuFolder.IsEmpty()) {
    state.startMenuFolder = state.earlier.startMenuFolder;
    return;
  }
  const Settings& script = engine.settings;
  const TextPlaceholders values = ScriptPlaceholders(script);
  state.startMenuFolder = NewStartMenuFolder(script.ProductStartMenu, values);
  if (!ShowsStartMenuPage(AutomaticMode(), script.ScriptOptions)) return;
  if (!ShowStartMenuPage(engine, state.startMenuFolder, script.ShortcutMode == 1)) ExitInstallation();
}

// ---- 16: the progress page ---------------------------------------------------

// An automatic run shows no page at all: its status is kept, not shown. The
// shortcut step names each link it writes on the page's text line.
ShortcutDisplay OpenProgress(const EngineState& engine, ProgressPage& page, StatusLine& status) {
  if (AutomaticMode()) return ShortcutDisplay();
  page.Open(engine.settings.Layouts.Progress);
  return ShowStatusOnPage(status, page);
}

void CloseProgress(ProgressPage& page, StatusLine& status) {
  status.view = StatusView();
  page.Close();
}

// ---- 31: the summary page ------------------------------------------------------

// What the summary page offers and where its ticked boxes go.
struct SummaryPageRun {
  EngineState& engine;
  FinishChoices& choices;
};

// Called by the end of the log, with the run's SummaryPageRun, when the
// summary page is the notice to show.
void ShowSummary(void* summaryPageRun) {
  const SummaryPageRun& run = *static_cast<const SummaryPageRun*>(summaryPageRun);
  const Settings& script = run.engine.settings;
  SummaryOffer offer;
  offer.launchProgram1 = !script.LaunchProgram1.IsEmpty();
  offer.launchProgram2 = !script.LaunchProgram2.IsEmpty();
  offer.readme = script.HasScriptOption(ScriptOption::kReadmeCheckBox);
  offer.launchProgram3 = !script.LaunchProgram3.IsEmpty();
  const SummaryOffer ticked = ShowSummaryPage(run.engine, offer);
  FinishChoices& choices = run.choices;
  choices.launchProgram1 = ticked.launchProgram1;
  choices.launchProgram2 = ticked.launchProgram2;
  choices.showReadme = ticked.readme;
  choices.launchProgram3 = ticked.launchProgram3;
}

void ShowLogAndSummary(EngineState& engine, InstallState& state, InstallationEnd& end, FinishChoices& choices) {
  // The readme box offers the log this run has just written.
  choices.readmePath = InstallLogPath(String(state.uninstallDataFolder.c_str()));
  SummaryPageRun run{engine, choices};
  end.hooks.showSummaryDialog = &ShowSummary;
  end.hooks.summaryContext = &run;
  FinishInstallationLog(engine.settings, state, end);
  end.hooks.summaryContext = nullptr;
}

// ---- 17 and 18: restore point and folders ---------------------------------

void BeginRestorePoint(EngineState& engine, InstallState& state) {
  Settings& script = engine.settings;
  if ((script.ProductOptions & ProductOption::kRestorePoint) == 0) return;
  ShowStatus(state.status, langtext::kCreatingRestorePoint);
  state.record.LogText("Creating restore point...");
  String description = Utf16FromAnsi(script.ProductName);
  if (!script.DisplayVersion.IsEmpty()) description.AppendW(TV_W(" ")).Append(Utf16FromAnsi(script.DisplayVersion));
  String reason;
  state.restorePointBegun = BeginSystemRestorePoint(description, state.restorePointSequence, reason);
  if (state.restorePointBegun) {
    state.record.LogText("OK\r\n");
  } else {
    state.record.LogText("FAILED\r\n", reason, "\r\n\r\n");
    // No commit is tried for a restore point that was not begun.
    script.ProductOptions &= ~ProductOption::kRestorePoint;
  }
  SetProgress(state.status, kProgressRestorePoint);
}

void EndRestorePoint(InstallState& state) {
  if (!state.restorePointBegun) return;
  if (!CommitSystemRestorePoint(state.restorePointSequence))
    state.record.LogText("Failed to commit restore point.\r\n");
}

void LogFolderFailure(const char* what, const std::string& folder, ActionLog& actionLog) {
  String line;
  line.AppendFormat("Failed to create %s \"%s\": %s\r\n", what, folder.c_str(), LastErrorText().c_str());
  actionLog.LogText(line);
}

void CreateInstallationFolder(InstallState& state) {
  if (DirectoryExists(state.installFolder.c_str()) ||
      CreateDirectoryTree(state.installFolder.c_str(), &state.createdFolders))
    return;
  String failure;
  failure.AppendFormat("Failed to create installation folder \"%s\": %s\r\n\r\n", state.installFolder.c_str(),
                       LastErrorText().c_str());
  state.record.AddFailureText(failure);
}

void PrepareFolders(EngineState& engine, InstallState& state) {
  Settings& script = engine.settings;
  // Until the last record is read, an early end takes away what this run made.
  ExitParts().foldersOfUnfinishedRun = &state.createdFolders;
  // A new installation folder is made only where a step needs it before the
  // files: here for its rights, and through the uninstall data folder or a
  // shared folder inside it. Otherwise the batches that run first find it
  // absent (and run in a folder of their own), as a new folder is.
  if (script.HasScriptOption(ScriptOption::kGrantFolderRights)) CreateInstallationFolder(state);
  const std::string subdir = script.UninstallSubdir.c_str();
  state.uninstallDataFolder = subdir.empty() ? state.installFolder : path::Join(state.installFolder, subdir);
  GrantRightsOnFolder(script, state.installFolder, state.record);
  if (!subdir.empty() && !DirectoryExists(state.uninstallDataFolder.c_str()) &&
      !CreateDirectoryTree(state.uninstallDataFolder.c_str(), &state.createdFolders)) {
    LogFolderFailure("uninstall data folder", state.uninstallDataFolder, state.record);
  }
  SharedFolderFacts shared;
  shared.base = script.SharedFolderBase;
  shared.sharedPath = script.SharedPath;
  shared.publisher = script.Publisher;
  shared.productName = script.ProductName;
  shared.insideName = script.SharedFolderInInstallationFolder;
  shared.installFolderIsNew = state.folderIsNew;
  shared.installFolder = state.installFolder;
  shared.appDataAllUsers = PathVariableFolder8(PathVariable::kAppDataAllDir).c_str();
  shared.commonFiles = EightBitPathOf(CommonFilesFolderW(false)).c_str();
  shared.commonFiles32 = EightBitPathOf(CommonFilesFolderW(true)).c_str();
  state.sharedFolder = SharedFolderPath(shared);
  if (!DirectoryExists(state.sharedFolder.c_str()) &&
      !CreateDirectoryTree(state.sharedFolder.c_str(), &state.createdFolders)) {
    LogFolderFailure("shared folder", state.sharedFolder, state.record);
  }
  if (script.HasScriptOption(ScriptOption::kGrantSharedFolderRights) && state.sharedFolder != state.installFolder) {
    GrantRightsOnFolder(script, state.sharedFolder, state.record);
  }
  if (script.HasScriptOption(ScriptOption::kNoUninstallForNewFolder) && state.folderIsNew) {
    script.SetScriptOption(ScriptOption::kUninstallSupport, false);
  }
}

// ---- 20: the archive and the files ----------------------------------------

// The archive's reader shows its checks and reading on the run's status line.
class SequenceArchiveEvents : public ArchiveEvents {
 public:
  explicit SequenceArchiveEvents(StatusLine& status) : status_(status) {}
  void ShowStatus(int textNumber) override { tv::ShowStatus(status_, textNumber); }
  void SetProgress(int percent) override { tv::SetProgress(status_, percent); }

 private:
  StatusLine& status_;
};

[[noreturn]] void FailArchive(const ArchiveResult& result) {
  if (result.readFailed) {
    NoteRunEnding(RunEnding::kCorruptPayload);
    ExitWithMessage(Utf16FromAnsi(String(ArchiveReadFailureText(result).c_str())));
  }
  ReportCorruption(result.code);
}

void InstallFiles(Settings& script, InstallationArchive& archive, InstallState& state) {
  StatusLine& status = state.status;
  ShowStatus(status, langtext::kInstallingFiles);
  SetProgress(status, kProgressFilesStart);
  SequenceArchiveEvents events(status);
  ArchiveResult result = CheckArchive(*archive.source, archive.location, archive.facts, &events);
  if (!result.Ok()) FailArchive(result);
  RunInstallationDeletions(script, state);
  SetProgress(status, kProgressBeforeRecords);
  ArchiveReader reader(*archive.source, archive.location.start, archive.facts, archive.options, &events);
  FileRecord record;
  while (!reader.AtEnd()) {
    // The reader sets the record's progress value once the record is taken.
    result = reader.Next(record);
    if (!result.Ok()) FailArchive(result);
    InstallFileRecord(record, script, state);
    // The progress bar and Cancel stay live; a pump per file would cost the
    // system a round trip for every one of thousands of small files.
    PumpWindowMessagesWhenDue();
  }
  result = reader.Finish();
  if (!result.Ok()) FailArchive(result);
  // The files are in: from here the run ends through its own last steps.
  ExitParts().foldersOfUnfinishedRun = nullptr;
  SetProgress(status, kProgressRecordsDone);
  ShowStatus(status, langtext::kFinishing);
  if (state.fontsAdded) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer);
  }
  CleanPendingRenamesOfThisRun(state);
  SetProgress(status, kProgressAfterFiles);
}

// ---- 27 to 35: the end ------------------------------------------------------

void SaveUninstallData(EngineState& engine, InstallState& state) {
  WaitMinimumStatusTime(state.status);
  ShowStatus(state.status, langtext::kInstallationComplete);
  SetProgress(state.status, kProgressComplete);
  if (!engine.settings.HasScriptOption(ScriptOption::kUninstallSupport)) return;
  WriteUninstallDataFile(engine.settings, state);
}

const String& NotificationAddress(EngineState& engine, const InstallState& state) {
  const Settings& script = engine.settings;
  switch (state.installType) {
    case InstallType::kUpgrade:
      return script.NotifyUrlUpgrade;
    case InstallType::kDowngrade:
      return script.NotifyUrlDowngrade;
    default:
      break;
  }
  return state.earlier.present ? script.NotifyUrlReinstall : script.NotifyUrlNew;
}

bool AskRestart(EngineState& engine) {
  const Settings& script = engine.settings;
  if (!script.HasScriptOption(ScriptOption::kRebootNeeded)) return false;
  // Quiet mode never restarts Windows by itself: the exit code tells the
  // caller that a restart is needed, and the caller chooses the moment.
  if (QuietMode()) {
    RunLog("A restart is needed to finish; quiet mode leaves it to the caller.");
    NoteRestartNeeded();
    return false;
  }
  if (AutomaticMode() && !script.HasScriptOption(ScriptOption::kAskRestartInAutomaticMode)) return true;
  return AskYesNo(EngineText(langtext::kRestartQuestion), EngineText(langtext::kQuestionCaption));
}

void RemoveEmptyFolders(const InstallState& state) {
  // RemoveOneDirectory leaves a folder that still holds anything.
  for (const std::string* folder : {&state.sharedFolder, &state.uninstallDataFolder, &state.installFolder}) {
    if (!folder->empty() && DirectoryExists(folder->c_str())) RemoveOneDirectory(folder->c_str());
  }
}

}  // namespace

void RunInstallation(EngineState& engine, InstallationArchive& archive, Background& background) {
  // Lives until the process ends: the run ends through the engine exit, never
  // by returning.
  InstallState state;
  // The page the run's status line shows on, from the folders to the end.
  ProgressPage progressPage(engine);
  // The steps are handed the record; the engine exit and the crash handler,
  // called with no data of the run, find it through the scope.
  const ActionLogScope recording(state.record);
  InstallationEnd end;
  FinishChoices summaryChoices;
  const PathVariableSource pathVariables{&engine.settings, &state};
  void* redirectionToken = nullptr;

  RunLogPhase("checks before the installation");
  state.status.minimumTime = engine.settings.MinimumStatusTime;
  InstallSequencePathVariables(pathVariables);
  SettleLanguage(engine, background);
  CheckBitness(engine, redirectionToken);
  CheckWindowsVersion(engine);
  CheckAdministratorRights(engine);
  SettleInstallationFolderText(engine);
  FindMasterProduct(engine);
  TakeInstallationMutex(engine);
  RunLogPhase("earlier installation, pages and folder");
  DetectEarlierInstallation(engine, state);
  ShowGreetingPage(engine);
  RequirePassword(engine);
  ShowLicencesAndReadmes(engine);
  RunLogPhase("closing running applications");
  CloseListedApplications(engine);
  if (ChooseInstallationFolder(engine, state, archive.facts.sizeList)) DecideOverEarlierInstallation(engine, state);
  ChooseStartMenuFolder(engine, state);

  RunLogPhase("installation folders");
  const ShortcutDisplay shortcutDisplay = OpenProgress(engine, progressPage, state.status);
  BeginInstallationPhase(engine.settings, state, end);
  BeginRestorePoint(engine, state);
  PrepareFolders(engine, state);
  NoteInstallationFolders(engine.settings, state, end.facts);
  RunLogPhase("batches before the files");
  RunBatchesBeforeFiles(engine, state);
  // The files, the log and the uninstall data go there from now on, even
  // when no record lies in it.
  CreateInstallationFolder(state);
  RunLogPhase("files");
  InstallFiles(engine.settings, archive, state);

  RunLogPhase("shared files and components");
  RegisterSharedFilesAndComponents(engine.settings, state);
  RunLogPhase("shortcuts");
  CreateShortcuts(engine.settings, state, shortcutDisplay);
  ShowStatus(state.status, langtext::kSavingUninstallInformation);
  SetProgress(state.status, kProgressUninstallerFiles);
  RunLogPhase("files for the uninstaller");
  KeepFilesForUninstaller(engine.settings, state);
  SetProgress(state.status, kProgressUninstallerFilesDone);
  RunLogPhase("registry entries and associations");
  WriteRegistryEntriesAndAssociations(engine.settings, state);
  RunLogPhase("firewall exceptions and system path");
  AddFirewallExceptions(engine.settings, state);
  AddFolderToSystemPath(engine.settings, state);
  SetProgress(state.status, kProgressRegistry);
  RunLogPhase("uninstaller and registration");
  WriteUninstaller(engine, state);
  WriteRegistration(engine.settings, state, InstallationSpace(engine, state, archive.facts.sizeList));
  WriteRebootMarker(engine.settings, state);

  RunLogPhase("uninstall data");
  SaveUninstallData(engine, state);
  RunLogPhase("post-installation batch");
  RunPostInstallationBatch(engine, state);
  const String& address = NotificationAddress(engine, state);
  if (!address.IsEmpty()) StartCompletionNotification(address.c_str());
  RefreshProgramsFolder(engine.settings);
  EndRestorePoint(state);
  WaitMinimumStatusTime(state.status);
  CloseProgress(progressPage, state.status);
  if (!engine.commandLine.runAfterProgram.empty()) {
    String line;
    line.AppendFormat("Launch on exit: %s\r\n", engine.commandLine.runAfterProgram.c_str());
    state.record.LogText(line);
  }
  RunLogPhase("installation log and summary");
  ShowLogAndSummary(engine, state, end, summaryChoices);
  state.restartAnswer = AskRestart(engine);
  RunLogPhase("installation-exit batch");
  RunInstallationExitBatch(engine, state);
  RemoveEmptyFolders(state);
  if (redirectionToken) RevertFsRedirection(redirectionToken);
  NoteRunEnding(RunEnding::kCompleted);
  if (engine.settings.HasScriptOption(ScriptOption::kRebootNeeded)) NoteRestartNeeded();
  EndInstallation(engine, state, state.restartAnswer, summaryChoices);
  ExitInstallation();
}

}  // namespace tv
