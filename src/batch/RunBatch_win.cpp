#include "batch/RunBatch.h"

#include <windows.h>

#include "batch/BatchText.h"
#include "batch/PathVariablesSystem.h"
#include "lib/file/Directories.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/TempNames.h"
#include "lib/file/WholeFile.h"
#include "lib/system/ErrorBox.h"
#include "lib/system/ErrorText.h"
#include "lib/system/RunProgram.h"
#include "lib/system/VersionFacts.h"
#include "lib/text/CodePage.h"
#include "uninstall/ActionLog.h"

namespace tv {
namespace {

String JoinW(const String& folderW, const char* name) {
  String joined = folderW;
  if (!joined.IsEmpty() && joined.LastCharW() != WChar('\\')) joined.AppendW(WChar('\\'));
  String nameW = ToUtf16(String(name), kCodePageWindows1252);
  joined.AppendW(nameW.w_str(), nameW.Chars());
  return joined;
}

const wchar_t* Win(const String& textW) { return reinterpret_cast<const wchar_t*>(textW.w_str()); }

// The log is 8-bit text in the ANSI code page.
String LogFormOf(const String& textW) { return FromUtf16(textW, kCodePageAnsi, "?"); }

// The current value of each prologue variable: system facts and the state
// the installation sequence provides, as every other expansion sees them.
class CurrentPathValues final : public PathValueSource {
 public:
  String Value(PathVariable row) override { return PathVariableValue(row); }
  String ValueW(PathVariable row) override { return PathVariableValueW(row); }
  bool ExpandEnvironment(const String&, String&) override { return false; }
  bool ExpandEnvironmentW(const String&, String&) override { return false; }
};

// "Unable to ... batch file \"%s\".\r\n\r\n%s": shown outside automatic mode,
// logged always.
void ReportBatchFailure(const WChar* what, const String& batchW, DWORD error, bool automaticMode,
                        ActionLog& actionLog) {
  String messageW = String::Wide(TV_W("Unable to "));
  messageW.AppendW(what);
  messageW.AppendW(TV_W(" batch file \""));
  messageW.AppendW(batchW.w_str(), batchW.Chars());
  messageW.AppendW(TV_W("\".\r\n\r\n"));
  String errorW = SystemErrorTextW(error);
  messageW.AppendW(errorW.w_str(), errorW.Chars());
  if (!automaticMode) ShowErrorBox(messageW, TV_W("Error"));
  actionLog.LogText(LogFormOf(messageW), "\r\n");
}

String ShortOrLongPathW(const String& pathW) {
  String shortPath = ShortPathW(pathW.w_str());
  return shortPath.IsEmpty() ? pathW : shortPath;
}

// Removes the private folder of one run whatever the batch left in it.
class PrivateFolder {
 public:
  explicit PrivateFolder(String folderW) : folderW_(std::move(folderW)) {}
  ~PrivateFolder() {
    if (!folderW_.IsEmpty()) RemoveDirectoryTreeW(folderW_.w_str());
  }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

 private:
  String folderW_;
};

}  // namespace

String FindCommandInterpreter() {
  wchar_t buffer[MAX_PATH * 2] = {};
  DWORD n = ExpandEnvironmentStringsW(L"%comspec%", buffer, MAX_PATH * 2);
  bool worked = n > 0 && n <= MAX_PATH * 2;
  String comspec = worked ? String::Wide(reinterpret_cast<const WChar*>(buffer)) : String();
  const VersionFacts& version = CurrentVersionFacts();
  bool windows9x = version.platform == kPlatformWindows9x && version.major == 4;
  SystemFolderFacts facts;
  String systemFolder = facts.SpecialFolderW(0x0029 /* CSIDL_SYSTEMX86 */);
  if (systemFolder.IsEmpty()) systemFolder = PathVariableFolderW(PathVariable::kSystemDir);
  return ChooseCommandInterpreter(comspec, worked, windows9x, facts.WindowsFolderW(), systemFolder);
}

bool RunBatch(const BatchRequest& request, const BatchPlace& place, ActionLog& actionLog) {
  if (request.commands.IsEmpty()) return true;
  bool named = !request.name.IsEmpty();
  if (named) actionLog.LogText("\r\nRunning ", request.name, "...\r\n");

  String interpreterW = FindCommandInterpreter();
  if (!FileExistsW(interpreterW.w_str())) {
    actionLog.LogText("The CLI ", LogFormOf(interpreterW), " does not exist!\r\n");
    return false;
  }

  // Beside the installation when its folder exists; otherwise in a folder of
  // our own, since a fixed name in the shared temporary folder could be
  // replaced between writing the batch and running it.
  String folderW = place.installFolder.IsEmpty() ? String() : WidePath(place.installFolder);
  String privateW;
  if (folderW.IsEmpty() || !DirectoryExistsW(folderW.w_str())) {
    privateW = CreatePrivateTempFolderW(L"tvbat");
    if (privateW.IsEmpty()) {
      // Never the bare temporary folder instead: that is the fixed path the
      // private folder exists to avoid.
      DWORD error = GetLastError();
      ReportBatchFailure(TV_W("create"), JoinW(TempDirectoryW(), kBatchFileName), error, place.automaticMode,
                         actionLog);
      return false;
    }
    folderW = privateW;
  }
  PrivateFolder removeAfterwards(privateW);
  String batchW = JoinW(folderW, kBatchFileName);

  CurrentPathValues values;
  String textW = BatchTextW(BatchPrologueW(values), request.commands, request.hidden || place.automaticMode);
  String bytes = EncodeBatchFile(textW, Is7OrLater(CurrentVersionFacts()));
  if (WriteWholeFileW(batchW.w_str(), bytes.RawData(), bytes.Length()) != kFileOk) {
    ReportBatchFailure(TV_W("create"), batchW, GetLastError(), place.automaticMode, actionLog);
    return false;
  }

  String captureW;
  if (named) {
    String path = JoinW(folderW, kBatchCaptureName);
    if (WriteWholeFileW(path.w_str(), "", 0) == kFileOk) {
      captureW = path;
    } else {
      actionLog.LogText("Failed to create batch output capture file.  ", LastErrorText(), "\r\n");
    }
  }

  String commandW = BatchCommandW(ShortOrLongPathW(batchW), captureW.IsEmpty() ? String() : ShortOrLongPathW(captureW));
  // Whether it started is the whole answer: the batch's exit code is never
  // read, so not even one equal to the could-not-start value fails a batch that ran.
  const uint32_t options = kRunWait | kRunPumpMessages | (request.hidden ? uint32_t(kRunHidden) : 0u);
  bool ran = false;
  RunProgramW(BatchCommandLineW(interpreterW, commandW), options, folderW, &ran);
  if (!ran) ReportBatchFailure(TV_W("launch"), batchW, GetLastError(), place.automaticMode, actionLog);

  if (!captureW.IsEmpty()) {
    if (ran) {
      String captured;
      if (ReadWholeFileW(captureW.w_str(), captured) == kFileOk) {
        String forLog = CapturedOutputForLog(captured);
        if (!forLog.IsEmpty()) actionLog.log.Append(forLog);
      }
    }
    DeleteFileW(Win(captureW));
  }
  DeleteFileW(Win(batchW));
  return ran;
}

}  // namespace tv
