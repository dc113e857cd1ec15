/*
 * Writes the self-removal batch into a private temporary folder and starts it hidden.
 * ScheduleSelfRemoval finds the program's own path, has WriteSelfRemovalBatch create the file, and
 * then runs it through the interpreter named by ComSpec, or through the shell if that fails. The
 * caller should exit soon afterwards, as the batch keeps trying to delete the program until it is
 * gone.
 */
#include "uninstall/SelfRemoval.h"

#include <windows.h>

#include "lib/file/Directories.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/TempNames.h"
#include "lib/file/WholeFile.h"
#include "lib/system/Owned.h"
#include "lib/system/Process.h"
#include "lib/system/ShellOpen.h"
#include "lib/system/VersionFacts.h"
#include "lib/text/WideText.h"

namespace tv {
namespace {

String JoinW(const String& folderW, const WChar* name) {
  String joined = folderW;
  if (!joined.IsEmpty() && joined.LastCharW() != '\\') joined.AppendW(TV_W("\\"));
  joined.AppendW(name);
  return joined;
}

}  // namespace

String WriteSelfRemovalBatch(const String& programW, const String& installFolder, const String& uninstallSubfolder) {
  String folderW = CreatePrivateTempFolderW(L"tvun");
  if (folderW.IsEmpty()) return String();
  String batchW = JoinW(folderW, TV_W("delunins.bat"));
  String text = SelfRemovalBatchText(programW, WidePath(installFolder), WidePath(uninstallSubfolder), batchW);
  String bytes = BatchFileBytes(text, Is7OrLater(CurrentVersionFacts()));
  if (WriteWholeFileW(batchW.w_str(), bytes.RawData(), bytes.Length()) != kFileOk) {
    // Without its batch the new folder has no use, so its removal is tried before failure is
    // reported.
    RemoveDirectoryW(WideChars(folderW));
    return String();
  }
  return batchW;
}

bool ScheduleSelfRemoval(const String& installFolder, const String& uninstallSubfolder) {
  String programW = OwnProgramPath();
  if (programW.IsEmpty()) return false;
  String batchW = WriteSelfRemovalBatch(programW, installFolder, uninstallSubfolder);
  if (batchW.IsEmpty()) return false;
  String shortW = ShortPathW(batchW.w_str());
  String batchFolderW = shortW;
  const int32_t cut = batchFolderW.FindCharBackwardW('\\');
  // "C:\T\tvun1\delunins.bat" is cut at 10, leaving "C:\T\tvun1". Without a usable backslash the
  // folder becomes empty, and SelfRemovalArguments then leaves out the rd.
  batchFolderW.SetChars(cut > 0 ? cut : 0);
  String arguments = SelfRemovalArguments(shortW, batchFolderW);
  // The batch runs in the temporary folder itself, so that its own folder is
  // not in use when it removes it.
  String tempW = TempDirectoryW();
  wchar_t comspec[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"ComSpec", comspec, MAX_PATH);
  // 0 means the variable is unset, and MAX_PATH or more means the buffer was too small; both lead
  // to the shell call below.
  if (n > 0 && n < MAX_PATH) {
    String command = String::Wide(TV_W("\""));
    command.AppendW(reinterpret_cast<const WChar*>(comspec), static_cast<int32_t>(n));
    command.AppendW(TV_W("\" "));
    command.AppendW(arguments.w_str(), arguments.Chars());
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    // Without this flag Windows ignores wShowWindow and the console would be visible.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into its command line, so it gets the string's own writable buffer.
    if (CreateProcessW(comspec, reinterpret_cast<wchar_t*>(command.BufferW()), nullptr, nullptr, FALSE,
                       CREATE_NEW_CONSOLE, nullptr, WideChars(tempW), &startup, &process)) {
      // The batch runs on by itself: nothing waits for it.
      const OwnedProcess thread(process.hThread), program(process.hProcess);
      return true;
    }
  }
  return ShellOpenW(batchW, String::Wide(TV_W("")), tempW, String::Wide(TV_W("")), SW_HIDE);
}

}  // namespace tv
