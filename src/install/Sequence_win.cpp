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
#include "uninstall/FailureSummary.h"
#include "uninstall/InstallLog.h"
#include "uninstall/InstallLogFinish.h"
#include "wizard/BackgroundWindow.h"
#include "wizard/MustUninstallBatch.h"
#include "wizard/PageRules.h"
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

Settings& Script() { return Engine().settings; }

[[noreturn]] void ExitInstallation() { EngineExit(1); }

[[noreturn]] void ExitWithMessage(const std::wstring& message) {
  ShowMessageBox(message, MB_OK | MB_ICONERROR);
  ExitInstallation();
}

// ---- 1 to 7: before anything is known of the product's earlier state ----

// Boxes without a caption of their own (the folder's registry value, the
// archive, the Windows checks) carry the product's title once the script has
// given it: the wizard's caption in the current language, else the product
// name.
void AdoptProductTitle() {
  std::wstring title = EngineText(langtext::kPageCaption);
  if (title.empty()) title = WideFromCp1252(Script().ProductName);
  if (title.empty()) return;
  Engine().productTitleWide = title;
  Engine().productTitle = AnsiFromWide(title).c_str();
}

void SettleLanguage() {
  AdoptProductTitle();
  // With one language (or in automatic mode) the script reader's choice
  // stands. The title is the language's text 0 from here on.
  if (ShowsLanguagePage(Script().Languages.Names.Count(), AutomaticMode()) && !ShowLanguagePage()) {
    ExitInstallation();
  }
  AdoptProductTitle();
  HWND background = Engine().backgroundWindow;
  if (!background) return;
  // The caption stays the taskbar text; text 0 is the painted title when the
  // script names none, so the window only repaints in the chosen language.
  RepaintBackground();
  SetForegroundWindow(background);
}

void CheckBitness(void*& redirectionToken) {
  const uint8_t bitness = Script().Bitness;
  const bool windows64 = IsNative64(CurrentVersionFacts());
  const bool wrong = (bitness == 1 && !windows64) || (bitness == 2 && windows64);
  if (wrong) {
    NoteRunEnding(RunEnding::kUnsupportedSystem);
    if (AutomaticMode()) ExitInstallation();
    ExitWithMessage(WithValue(EngineText(langtext::kWrongBitness), bitness == 1 ? L"64" : L"32"));
  }
  // A 64-bit product's files belong in the real system folders.
  if (bitness == 1) redirectionToken = RequireFsRedirectionOff();
}

void CheckWindowsVersion() {
  const Settings& script = Script();
  if (script.MinimumWindowsVersion.IsZero() && script.ExcludedWindowsKinds == 0) return;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const VersionFacts& facts = CurrentVersionFacts();
  SetCursor(previous);
  if (IsBelowMinimumWindows(facts, script.MinimumWindowsVersion)) {
    NoteRunEnding(RunEnding::kUnsupportedSystem);
    ExitWithMessage(WithValue(EngineText(langtext::kWindowsTooOld), WideFromAnsi(MinimumWindowsText(script.MinimumWindowsVersion))));
  }
  if (IsExcludedWindows(facts, script.ExcludedWindowsKinds)) {
    NoteRunEnding(RunEnding::kUnsupportedSystem);
    ExitWithMessage(WithValue(EngineText(langtext::kExcludedWindows), WideFromAnsi(OsName(facts))));
  }
}

bool HasAdministratorRights() {
  SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
  PSID administrators = nullptr;
  if (!AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0,
                                0, &administrators)) {
    return false;
  }
  BOOL member = FALSE;
  if (!CheckTokenMembership(nullptr, administrators, &member)) member = FALSE;
  FreeSid(administrators);
  return member != FALSE;
}

void CheckAdministratorRights() {
  const uint8_t requirement = Script().AdministratorRequirement;
  if (requirement < 1 || requirement > 3 || HasAdministratorRights()) return;
  if (requirement == 1) ExitWithMessage(EngineText(langtext::kAdministratorRequired));
  if (!AskOkCancel(EngineText(langtext::kAdministratorAdvised), EngineText(langtext::kQuestionCaption))) ExitInstallation();
}

void FindMasterProduct() {
  Settings& script = Script();
  if (!script.HasScriptOption(ScriptOption::kAddOn)) return;
  // Both names default to the product's own.
  const String& keyName = script.MasterKeyName.IsEmpty() ? script.ProductName : script.MasterKeyName;
  const String& masterName = script.MasterProductName.IsEmpty() ? script.ProductName : script.MasterProductName;
  const String masterFolder = ReadUninstallValue(keyName, uninstallvalue::kInstallLocation);
  if (masterFolder.IsEmpty() || !DirectoryExists(masterFolder.c_str())) {
    ExitWithMessage(WithValue(EngineText(langtext::kMasterMissing), WideFromAnsi(masterName)));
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
void SettleInstallationFolderText() {
  String& folder = Script().DefaultInstallationFolder;
  if (folder.IsEmpty()) return;
  folder.ReplaceText("<os>", OsName(CurrentVersionFacts()).c_str());
  ExpandPathVariables(folder);
}

void TakeInstallationMutex() {
  if (!Script().HasScriptOption(ScriptOption::kOneInstallationAtATime)) return;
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

void ShowGreetingPage() {
  if (ShowsGreeting(AutomaticMode(), Script().ScriptOptions) && !ShowGreeting()) ExitInstallation();
}

// A product with a password is never installed without it: in automatic mode
// the page's default, an empty answer, is wrong.
void RequirePassword() {
  const String& password = Script().InstallationPassword;
  if (password.IsEmpty()) return;
  if (AutomaticMode() || !ShowPasswordPage(WideFromCp1252(password))) ExitInstallation();
}

// The licence pages, then the readme pages, each text with its placeholders
// replaced and the lead text before the first.
void ShowDocumentPages(PageKind kind, const Array& texts, int leadText) {
  const TextPlaceholders values = ScriptPlaceholders(Script());
  std::vector<std::wstring> pages;
  for (int32_t i = 0; i < texts.Count(); ++i) {
    pages.push_back(ReplaceTextPlaceholders(WideFromUtf16(DocumentTextUtf16(texts[i])), values));
  }
  for (const std::wstring& text : DocumentPageTexts(pages, EngineText(leadText))) {
    if (!ShowDocumentPage(kind, text)) ExitInstallation();
  }
}

void ShowLicencesAndReadmes() {
  if (AutomaticMode()) return;
  ShowDocumentPages(PageKind::kLicence, Script().LicenceTexts, langtext::kLicenceLead);
  ShowDocumentPages(PageKind::kReadme, Script().ReadmeTexts, langtext::kReadmeLead);
}

// ---- 8 to 15: the earlier installation, the folder, the questions ----------

// The product's key under the Uninstall key: the script's name for it, or
// else the product name.
const String& UninstallKeyName() { return Script().UninstallKey(); }

void DetectEarlierInstallation(InstallState& state) {
  const Settings& script = Script();
  if (!script.HasScriptOption(ScriptOption::kUninstallSupport)) return;
  state.earlier = ReadEarlierInstallation(UninstallKeyName(), script.PreviousLocationValue,
                                          (script.ProductOptions & ProductOption::kDeletePreviousLocation) != 0);
}

String ProgramFilesFolder() {
  WCHAR path[MAX_PATH] = {};
  auto getFolder = SystemFunction<SystemFn::kSHGetSpecialFolderPathW>();
  String base;
  if (getFolder && getFolder(nullptr, path, CSIDL_PROGRAM_FILES, FALSE)) {
    FromUtf16(base, path, static_cast<int32_t>(wcslen(path)), kCodePageAnsi);
  } else {
    base = "C:\\Program Files";
  }
  return ProgramFilesBase(base, Script().Bitness);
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
    ExitWithMessage(WideFromAnsi(message));
  }
  ExpandPathVariables(folder);
  if (!DirectoryExists(folder.c_str())) {
    String message;
    message.AppendFormat("Installation directory \"%s\" obtained from \"%s\" does not exist.", folder.c_str(),
                         valuePath.c_str());
    ExitWithMessage(WideFromAnsi(message));
  }
  return folder.c_str();
}

// An empty default folder is the product's name; a relative one lies under
// the Program Files folder.
std::string AbsoluteInstallationFolder(const String& folderText) {
  String folder = folderText.IsEmpty() ? Script().ProductName : folderText;
  if (path::IsAbsolute(std::string_view(folder.c_str()))) return folder.c_str();
  return path::Join(std::string_view(ProgramFilesFolder().c_str()), std::string_view(folder.c_str()));
}

// The space an installation in the folder needs, by its drive's clusters.
uint64_t RequiredSpaceIn(const std::wstring& folder, const std::vector<int32_t>& recordSizes) {
  const EngineState& engine = Engine();
  const uint32_t cluster = folder.empty() ? 0 : BytesPerClusterW(Utf16FromWide(folder).w_str());
  const int64_t image = engine.engineImageSize ? static_cast<int64_t>(engine.engineImageSize) : engine.engineFileSize;
  const int64_t space = RequiredInstallationSpace(recordSizes, cluster, image, engine.settings.ExtraSpace);
  return space > 0 ? static_cast<uint64_t>(space) : 0;
}

// Until the files are in, an end of the run takes away the empty folders it
// made, deepest first; a folder that holds anything stays.
void RemoveFoldersOfUnfinishedRun() {
  const Array& folders = CurrentInstallation().createdFolders;
  for (int32_t i = folders.Count() - 1; i >= 0; --i) {
    if (DirectoryExists(folders[i].c_str())) RemoveOneDirectory(folders[i].c_str());
  }
}

void NoteCreatedFolders(InstallState& state, const Array& foldersW) {
  for (int32_t i = 0; i < foldersW.Count(); ++i) state.createdFolders.Append(EightBitPathOf(foldersW[i]));
  if (!state.createdFolders.IsEmpty()) ExitParts().removeFoldersOfUnfinishedRun = &RemoveFoldersOfUnfinishedRun;
}

// The folder page until it accepts a folder; Cancel ends the installation.
void ChooseFolderInteractively(InstallState& state, const std::vector<int32_t>& recordSizes) {
  FolderPageFacts facts;
  facts.folder = WideFromUtf16(WidePath(String(state.installFolder.c_str())));
  facts.startMenuPageFollows = ShowsStartMenuPage(AutomaticMode(), Script().ScriptOptions) && !state.earlier.present;
  facts.earlierInstallationPresent = state.earlier.present;
  facts.programFiles = WideFromUtf16(WidePath(ProgramFilesFolder()));
  facts.requiredSpace = [&recordSizes](const std::wstring& folder) { return RequiredSpaceIn(folder, recordSizes); };
  FolderChoice choice;
  const bool chosen = ChooseFolderOnPage(facts, choice);
  NoteCreatedFolders(state, choice.createdFolders);
  if (!chosen) ExitInstallation();
  const String wide = Utf16FromWide(choice.folder);
  state.installFolder = EightBitPathOf(wide).c_str();
  state.folderIsNew = choice.createdNew;
}

// True when the earlier installation's folder was taken (step 14 follows).
bool ChooseInstallationFolder(InstallState& state, const std::vector<int32_t>& recordSizes) {
  const Settings& script = Script();
  bool overEarlier = false;
  bool fromPage = false;
  if (ClassifyFolderText(script.DefaultInstallationFolder) == FolderTextKind::kRegistryValue) {
    state.installFolder = FolderFromRegistry(script.DefaultInstallationFolder);
  } else if (script.HasScriptOption(ScriptOption::kUninstallSupport) && state.earlier.present) {
    state.installFolder = state.earlier.folder.c_str();
    overEarlier = true;
  } else {
    const std::string& override = Engine().commandLine.installFolder;
    state.installFolder = override.empty() ? AbsoluteInstallationFolder(script.DefaultInstallationFolder)
                                           : AbsoluteInstallationFolder(String(override.c_str()));
    fromPage = ShowsFolderPage(AutomaticMode(), script.ScriptOptions);
  }
  while (state.installFolder.size() > 3 && state.installFolder.back() == '\\') state.installFolder.pop_back();
  state.folderIsNew = !DirectoryExists(state.installFolder.c_str());
  if (fromPage) ChooseFolderInteractively(state, recordSizes);
  state.removableInstallation = DriveIsRemovableW(Utf16FromAnsi(state.installFolder.c_str()).w_str());
  return overEarlier;
}

void DecideOverEarlierInstallation(InstallState& state) {
  Settings& script = Script();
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
    String command = ReadUninstallValue(UninstallKeyName(), uninstallvalue::kQuietUninstallString);
    if (command.IsEmpty()) command = ReadUninstallValue(UninstallKeyName(), uninstallvalue::kUninstallString);
    if (command.IsEmpty()) ExitWithMessage(EngineText(langtext::kNoUninstallCommand));
    // Accepted, the earlier copy is removed and this installation starts
    // again after it; either way this run ends here.
    if (ShowMustUninstallPage(WideFromAnsi(state.earlier.version))) StartMustUninstallBatch(WideFromAnsi(command));
    ExitInstallation();
  }
  const String limit = ReadUninstallValue(UninstallKeyName(), uninstallvalue::kNoDowngradeBelow);
  if (RefusedByDowngradeLimit(newVersion, limit, CompareVersionTexts)) {
    NoteRunEnding(RunEnding::kNewerInstalled);
    RunLogCp1252("Refused: the installed version allows no version below ", limit);
    if (AutomaticMode()) ExitInstallation();
    ExitWithMessage(WithValue(EngineText(langtext::kBelowDowngradeLimit), WideFromAnsi(limit)));
  }
  // The type decides the batches and the notification, so it is worked out in
  // every mode; only the question is left to interactive runs.
  state.installType = DecideInstallType(script.HasScriptOption(ScriptOption::kCompareVersions),
                                        state.earlier.version, newVersion, CompareVersionTexts);
  if (AutomaticMode()) return;
  if (!script.HasScriptOption(ScriptOption::kNoInstallTypeQuestion)) {
    std::wstring question = EngineText(langtext::kEarlierFolderFound);
    question += WideFromAnsi(state.earlier.folder);
    question += EngineText(static_cast<int>(state.installType));
    if (!AskYesNo(question, EngineText(langtext::kInstallTypeCaption))) ExitInstallation();
  }
  if (script.HasScriptOption(ScriptOption::kAskBeforeUpgrading) &&
      AsksUpgradeQuestion(state.earlier.version, script.UpgradeQuestionVersion, CompareVersionTexts)) {
    if (!AskOkCancel(EngineText(langtext::kUpgradeQuestion), EngineText(langtext::kQuestionCaption))) ExitInstallation();
  }
}

void ChooseStartMenuFolder(InstallState& state) {
  // With an earlier installation its folder is used again; otherwise the
  // script's, which the start-menu page may change.
  if (state.earlier.present && !state.earlier.startMenuFolder.IsEmpty()) {
    state.startMenuFolder = state.earlier.startMenuFolder;
    return;
  }
  const Settings& script = Script();
  const TextPlaceholders values = ScriptPlaceholders(script);
  const String& folder = script.ProductStartMenu;
  std::wstring name =
      NewStartMenuFolder(WideFromUtf16(folder), values);
  if (ShowsStartMenuPage(AutomaticMode(), script.ScriptOptions) && !ShowStartMenuPage(name, script.ShortcutMode == 1)) {
    ExitInstallation();
  }
  state.startMenuFolder = Utf16FromWide(name);
}

// ---- 16: the progress page ---------------------------------------------------

// An automatic run shows no page at all: its status is kept, not shown.
void OpenProgress() {
  if (AutomaticMode()) return;
  OpenProgressPage(Script().Layouts.Progress);
  StatusView view;
  view.showText = &ShowProgressText;
  view.showProgress = &ShowProgressPercent;
  SetStatusView(view);
  ShowProgressPercent(CurrentProgress());
  // The shortcut step names each link it writes on the page's text line.
  ShortcutDisplayHooks().showCurrentFile = ShortcutDisplayHooks().showStatusText = [](const String& textW) {
    ShowProgressText(WideFromUtf16(textW));
  };
}

void CloseProgress() {
  ShortcutDisplayHooks() = ShortcutDisplay();
  SetStatusView(StatusView());
  CloseProgressPage();
}

// ---- 31: the summary page ------------------------------------------------------

FinishChoices& SummaryChoices() {
  static FinishChoices choices;
  return choices;
}

// Called by the end of the log when the summary page is the notice to show.
void ShowSummary() {
  const Settings& script = Script();
  SummaryOffer offer;
  offer.launchProgram1 = !script.LaunchProgram1.IsEmpty();
  offer.launchProgram2 = !script.LaunchProgram2.IsEmpty();
  offer.readme = script.HasScriptOption(ScriptOption::kReadmeCheckBox);
  offer.launchProgram3 = !script.LaunchProgram3.IsEmpty();
  const SummaryOffer ticked = ShowSummaryPage(offer);
  FinishChoices& choices = SummaryChoices();
  choices.launchProgram1 = ticked.launchProgram1;
  choices.launchProgram2 = ticked.launchProgram2;
  choices.showReadme = ticked.readme;
  choices.launchProgram3 = ticked.launchProgram3;
}

void ShowLogAndSummary(const InstallState& state) {
  // The readme box offers the log this run has just written.
  SummaryChoices().readmePath = InstallLogPath(String(state.uninstallDataFolder.c_str()));
  InstallFinishHooks().showSummaryDialog = &ShowSummary;
  FinishInstallationLog(state);
}

// ---- 17 and 18: restore point and folders ---------------------------------

void BeginRestorePoint(InstallState& state) {
  Settings& script = Script();
  if ((script.ProductOptions & ProductOption::kRestorePoint) == 0) return;
  ShowStatus(langtext::kCreatingRestorePoint);
  LogText("Creating restore point...");
  std::wstring description = WideFromAnsi(script.ProductName);
  if (!script.DisplayVersion.IsEmpty()) description += L" " + WideFromAnsi(script.DisplayVersion);
  String reason;
  state.restorePointBegun = BeginSystemRestorePoint(description, state.restorePointSequence, reason);
  if (state.restorePointBegun) {
    LogText("OK\r\n");
  } else {
    LogText("FAILED\r\n", reason, "\r\n\r\n");
    // No commit is tried for a restore point that was not begun.
    script.ProductOptions &= ~ProductOption::kRestorePoint;
  }
  SetProgress(kProgressRestorePoint);
}

void EndRestorePoint(const InstallState& state) {
  if (!state.restorePointBegun) return;
  if (!CommitSystemRestorePoint(state.restorePointSequence)) LogText("Failed to commit restore point.\r\n");
}

void LogFolderFailure(const char* what, const std::string& folder) {
  String line;
  line.AppendFormat("Failed to create %s \"%s\": %s\r\n", what, folder.c_str(), LastErrorText().c_str());
  LogText(line);
}

void CreateInstallationFolder(InstallState& state) {
  if (DirectoryExists(state.installFolder.c_str()) ||
      CreateDirectoryTree(state.installFolder.c_str(), &state.createdFolders))
    return;
  String failure;
  failure.AppendFormat("Failed to create installation folder \"%s\": %s\r\n\r\n", state.installFolder.c_str(),
                       LastErrorText().c_str());
  AddFailureText(failure);
}

void PrepareFolders(InstallState& state) {
  Settings& script = Script();
  // Until the last record is read, an early end takes away what this run made.
  ExitParts().removeFoldersOfUnfinishedRun = &RemoveFoldersOfUnfinishedRun;
  // A new installation folder is made only where a step needs it before the
  // files: here for its rights, and through the uninstall data folder or a
  // shared folder inside it. Otherwise the batches that run first find it
  // absent (and run in a folder of their own), as a new folder is.
  if (script.HasScriptOption(ScriptOption::kGrantFolderRights)) CreateInstallationFolder(state);
  const std::string subdir = script.UninstallSubdir.c_str();
  state.uninstallDataFolder = subdir.empty() ? state.installFolder : path::Join(state.installFolder, subdir);
  GrantRightsOnFolder(state.installFolder);
  if (!subdir.empty() && !DirectoryExists(state.uninstallDataFolder.c_str()) &&
      !CreateDirectoryTree(state.uninstallDataFolder.c_str(), &state.createdFolders)) {
    LogFolderFailure("uninstall data folder", state.uninstallDataFolder);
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
    LogFolderFailure("shared folder", state.sharedFolder);
  }
  if (script.HasScriptOption(ScriptOption::kGrantSharedFolderRights) && state.sharedFolder != state.installFolder) {
    GrantRightsOnFolder(state.sharedFolder);
  }
  if (script.HasScriptOption(ScriptOption::kNoUninstallForNewFolder) && state.folderIsNew) {
    script.SetScriptOption(ScriptOption::kUninstallSupport, false);
  }
}

// ---- 20: the archive and the files ----------------------------------------

class SequenceArchiveEvents : public ArchiveEvents {
 public:
  void ShowStatus(int textNumber) override { tv::ShowStatus(textNumber); }
  void SetProgress(int percent) override { tv::SetProgress(percent); }
};

[[noreturn]] void FailArchive(const ArchiveResult& result) {
  if (result.readFailed) {
    NoteRunEnding(RunEnding::kCorruptPayload);
    ExitWithMessage(WideFromAnsi(String(ArchiveReadFailureText(result).c_str())));
  }
  ReportCorruption(result.code);
}

void InstallFiles(InstallationArchive& archive, InstallState& state) {
  ShowStatus(langtext::kInstallingFiles);
  SetProgress(kProgressFilesStart);
  SequenceArchiveEvents events;
  ArchiveResult result = CheckArchive(*archive.source, archive.location, archive.facts, &events);
  if (!result.Ok()) FailArchive(result);
  RunInstallationDeletions(state);
  SetProgress(kProgressBeforeRecords);
  ArchiveReader reader(*archive.source, archive.location.start, archive.facts, archive.options, &events);
  FileRecord record;
  while (!reader.AtEnd()) {
    // The reader sets the record's progress value once the record is taken.
    result = reader.Next(record);
    if (!result.Ok()) FailArchive(result);
    InstallFileRecord(record, state);
    // The progress bar and Cancel stay live; a pump per file would cost the
    // system a round trip for every one of thousands of small files.
    PumpWindowMessagesWhenDue();
  }
  result = reader.Finish();
  if (!result.Ok()) FailArchive(result);
  // The files are in: from here the run ends through its own last steps.
  ExitParts().removeFoldersOfUnfinishedRun = nullptr;
  SetProgress(kProgressRecordsDone);
  ShowStatus(langtext::kFinishing);
  if (state.fontsAdded) {
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer);
  }
  CleanPendingRenamesOfThisRun();
  SetProgress(kProgressAfterFiles);
}

// ---- 27 to 35: the end ------------------------------------------------------

void SaveUninstallData(InstallState& state) {
  WaitMinimumStatusTime();
  ShowStatus(langtext::kInstallationComplete);
  SetProgress(kProgressComplete);
  if (!Script().HasScriptOption(ScriptOption::kUninstallSupport)) return;
  WriteUninstallDataFile(state);
}

const String& NotificationAddress(const InstallState& state) {
  const Settings& script = Script();
  switch (state.installType) {
    case InstallType::kUpgrade: return script.NotifyUrlUpgrade;
    case InstallType::kDowngrade: return script.NotifyUrlDowngrade;
    default: break;
  }
  return state.earlier.present ? script.NotifyUrlReinstall : script.NotifyUrlNew;
}

bool AskRestart() {
  const Settings& script = Script();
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

void RunInstallation(InstallationArchive& archive) {
  InstallState& state = CurrentInstallation();
  void* redirectionToken = nullptr;

  RunLogPhase("checks before the installation");
  InstallSequencePathVariables();
  SettleLanguage();
  CheckBitness(redirectionToken);
  CheckWindowsVersion();
  CheckAdministratorRights();
  SettleInstallationFolderText();
  FindMasterProduct();
  TakeInstallationMutex();
  RunLogPhase("earlier installation, pages and folder");
  DetectEarlierInstallation(state);
  ShowGreetingPage();
  RequirePassword();
  ShowLicencesAndReadmes();
  RunLogPhase("closing running applications");
  CloseListedApplications();
  if (ChooseInstallationFolder(state, archive.facts.sizeList)) DecideOverEarlierInstallation(state);
  ChooseStartMenuFolder(state);

  RunLogPhase("installation folders");
  OpenProgress();
  BeginInstallationPhase(state);
  BeginRestorePoint(state);
  PrepareFolders(state);
  NoteInstallationFolders(state);
  RunLogPhase("batches before the files");
  RunBatchesBeforeFiles(state);
  // The files, the log and the uninstall data go there from now on, even
  // when no record lies in it.
  CreateInstallationFolder(state);
  RunLogPhase("files");
  InstallFiles(archive, state);

  RunLogPhase("shared files and components");
  RegisterSharedFilesAndComponents(state);
  RunLogPhase("shortcuts");
  CreateShortcuts(state);
  ShowStatus(langtext::kSavingUninstallInformation);
  SetProgress(kProgressUninstallerFiles);
  RunLogPhase("files for the uninstaller");
  KeepFilesForUninstaller(state);
  SetProgress(kProgressUninstallerFilesDone);
  RunLogPhase("registry entries and associations");
  WriteRegistryEntriesAndAssociations(state);
  RunLogPhase("firewall exceptions and system path");
  AddFirewallExceptions(state);
  AddFolderToSystemPath(state);
  SetProgress(kProgressRegistry);
  RunLogPhase("uninstaller and registration");
  WriteUninstaller(state);
  WriteRegistration(state, InstallationSpace(state, archive.facts.sizeList));
  WriteRebootMarker(state);

  RunLogPhase("uninstall data");
  SaveUninstallData(state);
  RunLogPhase("post-installation batch");
  RunPostInstallationBatch(state);
  const String& address = NotificationAddress(state);
  if (!address.IsEmpty()) StartCompletionNotification(address.c_str());
  RefreshProgramsFolder();
  EndRestorePoint(state);
  WaitMinimumStatusTime();
  CloseProgress();
  if (!Engine().commandLine.runAfterProgram.empty()) {
    String line;
    line.AppendFormat("Launch on exit: %s\r\n", Engine().commandLine.runAfterProgram.c_str());
    LogText(line);
  }
  RunLogPhase("installation log and summary");
  ShowLogAndSummary(state);
  state.restartAnswer = AskRestart();
  RunLogPhase("installation-exit batch");
  RunInstallationExitBatch(state);
  RemoveEmptyFolders(state);
  if (redirectionToken) RevertFsRedirection(redirectionToken);
  NoteRunEnding(RunEnding::kCompleted);
  if (Script().HasScriptOption(ScriptOption::kRebootNeeded)) NoteRestartNeeded();
  EndInstallation(state, state.restartAnswer, SummaryChoices());
  ExitInstallation();
}

}  // namespace tv
