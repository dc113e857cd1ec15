// The engine's side of installing a record: its folders, settings and texts.
#include <windows.h>

#include <string>

#include "engine/CorruptionReport.h"
#include "engine/EngineState.h"
#include "install/Components.h"
#include "install/FileInstall.h"
#include "lib/file/PathEncoding.h"
#include "payload/FileRecordTarget.h"

namespace tv {
namespace {

// Matches the context's callback, which takes a plain int: WriteInstalledFile casts its
// CorruptionCode to int, and this casts it back.
void ReportEngineCorruption(int code) { ReportCorruption(static_cast<CorruptionCode>(code)); }

std::string SystemFolder8(bool fonts) {
  wchar_t buffer[MAX_PATH + 1];
  UINT n = fonts ? GetWindowsDirectoryW(buffer, MAX_PATH) : GetSystemDirectoryW(buffer, MAX_PATH);
  // The call returns 0 on failure and the needed size when the buffer is too small; both give an
  // empty folder.
  if (n == 0 || n > MAX_PATH) return std::string();
  String path = EightBitPath(reinterpret_cast<const WChar*>(buffer), static_cast<int32_t>(n));
  if (fonts) path = PathJoin(path, "Fonts");
  return std::string(path.c_str());
}

}  // namespace

void InstallFileRecord(const FileRecord& record, Settings& script, InstallState& state) {
  // Asked for once per process and reused for every later record; an empty result from a failed
  // query is kept too.
  static const std::string systemFolder = SystemFolder8(false);
  static const std::string fontsFolder = SystemFolder8(true);
  RecordFolders folders;
  folders.installation = state.installFolder;
  folders.shared = state.sharedFolder;
  folders.uninstallData = state.uninstallDataFolder;
  folders.system = systemFolder;
  folders.fonts = fontsFolder;
  std::string target;
  const CorruptionCode code = RecordTargetPath(record, folders, target);
  if (code != CorruptionCode::kNone) ReportCorruption(code);

  FileInstallContext context;
  // Passed by pointer because a replacement at restart sets the reboot-needed bit in the script's
  // own options.
  context.scriptOptions = &script.ScriptOptions;
  // Borrowed from state, like the pointers below, so the context must not outlive this call.
  context.installFolder = state.installFolder.c_str();
  context.lists = &state.lists;
  context.uninstall = &state.uninstall;
  context.text = EngineTextCp1252;
  context.status = &state.status;
  context.corrupt = ReportEngineCorruption;
  context.registerFont = RegisterFontRecord;
  context.installPackage = InstallPackageRecord;
  context.registerApplet = RegisterAppletRecord;
  context.fontsAdded = &state.fontsAdded;
  context.product64 = script.Bitness == 1;
  context.actionLog = &state.record;
  // Runs last, since it reads the lists, callbacks and options set above.
  InstallRecordAt(record, String(target.c_str()), context);
}

}  // namespace tv
