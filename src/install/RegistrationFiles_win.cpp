// The files an installation keeps for its uninstaller and its user: the
// background picture the uninstaller paints again, the readme and licence
// texts.
#include <windows.h>

#include "engine/EngineState.h"
#include "install/Registration.h"
#include "install/RegistrationFiles.h"
#include "lib/file/FileError.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/WholeFile.h"
#include "uninstall/ActionLog.h"
#include "uninstall/UninstallData.h"
#include "uninstall/UninstallKeyNames.h"
#include "wizard/BackgroundPicture.h"

namespace tv {

namespace {

// Enters the file in the removal list only once it is written. A failed write gets a log line and
// the caller goes on with its next file.
void KeepFile(InstallState& state, const String& path, const String& bytes) {
  const int code = WriteWholeFileW(WidePath(path).w_str(), bytes.RawData(), bytes.Length());
  if (code == 0) {
    RecordUninstallItem(state.uninstall, path, UninstallItemKind::kFile);
    return;
  }
  state.record.LogFormat("Failed to write \"%s\": %s\r\n", path.c_str(), FileErrorText(code));
}

// The index carried with each name fetches its text: empty entries are skipped, so file numbers
// need not match list positions.
void KeepTexts(InstallState& state, const String& folder, const Array& texts, const char* base) {
  for (const KeptTextFile& file : KeptTextFileNames(texts, base)) {
    KeepFile(state, PathJoin(folder, file.fileName), texts[file.index]);
  }
}

}  // namespace

void KeepFilesForUninstaller(const Settings& script, InstallState& state) {
  // The option alone is not enough: the picture's bytes must also load as a bitmap.
  if (script.HasScriptOption(ScriptOption::kBackgroundPicture) && BitmapFileLoads(script.BackgroundPicture)) {
    KeepFile(state, PathJoin(String(state.uninstallDataFolder.c_str()), kBackgroundPictureFileName),
             script.BackgroundPicture);
  }
  // The product icon, which the Uninstall key names as DisplayIcon.
  if (!script.ProductIcon.IsEmpty()) {
    // This must come before WriteRegistration, which names the icon only if it finds this file on
    // the disk.
    KeepFile(state, PathJoin(String(state.uninstallDataFolder.c_str()), kProductIconFileName), script.ProductIcon);
  }
  // The texts go to the installation folder, whereas the picture and the icon go to the uninstall
  // data folder.
  const String folder(state.installFolder.c_str());
  if (script.HasScriptOption(ScriptOption::kReadmeFiles)) KeepTexts(state, folder, script.ReadmeTexts, "readme");
  if (script.HasScriptOption(ScriptOption::kLicenceFiles)) KeepTexts(state, folder, script.LicenceTexts, "eula");
}

}  // namespace tv
