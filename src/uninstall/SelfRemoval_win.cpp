#include "uninstall/SelfRemoval.h"

#include <windows.h>

#include <string>

#include "lib/file/Directories.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/TempNames.h"
#include "lib/file/WholeFile.h"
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

String OwnProgramW() {
  wchar_t buffer[32768];
  DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
  return n > 0 && n < 32768 ? String::Wide(reinterpret_cast<const WChar*>(buffer), static_cast<int32_t>(n)) : String();
}

}  // namespace

String WriteSelfRemovalBatch(const String& programW, const String& installFolder, const String& uninstallSubfolder) {
  String folderW = CreatePrivateTempFolderW(L"tvun");
  if (folderW.IsEmpty()) return String();
  String batchW = JoinW(folderW, TV_W("delunins.bat"));
  String text = SelfRemovalBatchText(programW, WidePath(installFolder), WidePath(uninstallSubfolder), batchW);
  String bytes = BatchFileBytes(text, Is7OrLater(CurrentVersionFacts()));
  if (WriteWholeFileW(batchW.w_str(), bytes.RawData(), bytes.Length()) != kFileOk) {
    RemoveDirectoryW(reinterpret_cast<const wchar_t*>(folderW.w_str()));
    return String();
  }
  return batchW;
}

bool ScheduleSelfRemoval(const String& installFolder, const String& uninstallSubfolder) {
  String programW = OwnProgramW();
  if (programW.IsEmpty()) return false;
  String batchW = WriteSelfRemovalBatch(programW, installFolder, uninstallSubfolder);
  if (batchW.IsEmpty()) return false;
  String shortW = ShortPathW(batchW.w_str());
  String batchFolderW = shortW;
  const int32_t cut = batchFolderW.FindCharBackwardW('\\');
  batchFolderW.SetChars(cut > 0 ? cut : 0);
  String arguments = SelfRemovalArguments(shortW, batchFolderW);
  // The batch runs in the temporary folder itself, so that its own folder is
  // not in use when it removes it.
  String tempW = TempDirectoryW();
  wchar_t comspec[MAX_PATH];
  DWORD n = GetEnvironmentVariableW(L"ComSpec", comspec, MAX_PATH);
  if (n > 0 && n < MAX_PATH) {
    std::wstring command = L"\"" + std::wstring(comspec) + L"\" " +
                           WideFromUtf16(arguments);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    if (CreateProcessW(comspec, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                       reinterpret_cast<const wchar_t*>(tempW.w_str()), &startup, &process)) {
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
      return true;
    }
  }
  return ShellOpenW(batchW, String::Wide(TV_W("")), tempW, String::Wide(TV_W("")), SW_HIDE);
}

}  // namespace tv
