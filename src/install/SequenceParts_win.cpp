#include "install/SequenceParts.h"

#include <windows.h>

#include <shlobj.h>

#include "lib/file/Directories.h"
#include "lib/file/DiskFile.h"
#include "lib/file/PathText.h"
#include "lib/file/WholeFile.h"
#include "lib/system/Process.h"
#include "lib/system/SystemFunctions.h"
#include "lib/text/CodePage.h"
#include "payload/FileRecordTarget.h"
#include "payload/startup/CorruptionReport.h"
#include "payload/startup/EngineExit.h"
#include "payload/startup/EngineScriptHooks.h"
#include "payload/startup/EngineState.h"
#include "payload/startup/MessageBoxes.h"
#include "uninstall/FailureSummary.h"
#include "uninstall/InstallLog.h"
#include "uninstall/InstallLogFinish.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallFile.h"

namespace tv {

namespace {

// Text 31 heads the failure entry of an uninstall data file not written.
inline constexpr int kTextUninstallFileFailed = 31;

String LanguageTextW(int number) {
  const std::wstring text = EngineText(number);
  return String::Wide(text.c_str(), static_cast<int32_t>(text.size()));
}

std::wstring Std(const String& wide) { return std::wstring(wide.w_str(), static_cast<size_t>(wide.Chars())); }

bool AskYesNoHook(const String& textW, const String& captionW) { return AskYesNo(Std(textW), Std(captionW)); }

void ShowInformationHook(const String& textW, const String& captionW) {
  ShowMessageBox(Std(textW), MB_OK | MB_ICONINFORMATION, Std(captionW));
}

String WindowsFolder(int csidl) {
  WCHAR path[MAX_PATH] = {};
  auto getFolder = SystemFunction<SystemFn::kSHGetSpecialFolderPathW>();
  if (!getFolder || !getFolder(nullptr, path, csidl, FALSE)) return String();
  String narrow;
  FromUtf16(narrow, path, static_cast<int32_t>(wcslen(path)), kCodePageAnsi);
  return narrow;
}

RecordFolders FoldersOf(const InstallState& state) {
  RecordFolders folders;
  folders.installation = state.installFolder;
  folders.shared = state.sharedFolder.empty() ? state.installFolder : state.sharedFolder;
  folders.uninstallData = state.uninstallDataFolder;
  folders.fonts = WindowsFolder(CSIDL_FONTS).c_str();
  folders.system = SystemFolder().c_str();
  return folders;
}

// The plain write of a record: its bytes, its date and its attributes, with
// none of the existence, date or version rules.
void WriteRecordPlainly(const FileRecord& record, const std::string& target) {
  const std::string folder = path::DirectoryPart(std::string_view(target));
  if (!folder.empty() && !DirectoryExists(folder.c_str())) CreateDirectoryTree(folder.c_str());
  DiskFile file;
  if (file.Open(target.c_str(), open::kCreateOrTruncate | open::kWriteOnly) != 0) {
    AddFailureText("Not installed: ", target.c_str(), "\r\n\r\n");
    return;
  }
  file.Write(record.data, record.dataSize);
  if (record.date.HasDate()) file.SetTimes(&record.date, &record.date);
  file.Close();
  if (record.attributes != -1) {
    SetFileAttributesMasked(target.c_str(), static_cast<uint32_t>(record.attributes), 0x1127);
  }
  RecordUninstallItem(String(target.c_str()), UninstallItemKind::kFile);
}

}  // namespace

void BeginInstallationPhase(const InstallState& state) {
  InstallationLog().Open();
  ExitParts().closeInstallationLog = &CloseInstallationLog;
  FinishHooks& hooks = InstallFinishHooks();
  hooks.text = &LanguageTextW;
  hooks.askYesNo = &AskYesNoHook;
  hooks.showInformation = &ShowInformationHook;
  NoteInstallationFolders(state);
}

void NoteInstallationFolders(const InstallState& state) {
  FinishFacts& facts = InstallFinishFacts();
  facts.settings = &Engine().settings;
  facts.uninstallDataFolder = state.uninstallDataFolder.c_str();
  facts.installFolder = state.installFolder.c_str();
  facts.previousVersion = state.earlier.present ? state.earlier.version : String();
  facts.automaticMode = AutomaticMode();
}

void FinishInstallationLog(const InstallState& state) {
  NoteInstallationFolders(state);
  FinishInstallation(FailureSummary(), state.earlier.present, true);
}

void WriteUninstallDataFile(const InstallState& state) {
  UninstallData& data = CurrentUninstallData();
  SetUninstallMessages(data, &LanguageTextW, Engine().settings.WizardText);
  const String path = UninstallFilePath(String(state.uninstallDataFolder.c_str()));
  String text31;
  text31 = FromUtf16(LanguageTextW(kTextUninstallFileFailed), kCodePageAnsi);
  WriteUninstallFileOrReport(data, path, text31);
}

void InstallRecord(const FileRecord& record, InstallState& state) {
  std::string target;
  const CorruptionCode code = RecordTargetPath(record, FoldersOf(state), target);
  if (code != CorruptionCode::kNone) ReportCorruption(code);
  WriteRecordPlainly(record, target);
}

void RunInstallationDeletions(const InstallState&) {}

void CleanPendingRenamesOfThisRun() {}

}  // namespace tv
