/*
 * Creates a temporary folder, writes the batch into it in an encoding that depends on the running
 * Windows version, and starts it through the interpreter named by ComSpec in a hidden console. It
 * does not wait for the batch, so true says no more than that the interpreter was started.
 */
#include <windows.h>

#include "lib/file/FileError.h"
#include "lib/file/TempNames.h"
#include "lib/file/WholeFile.h"
#include "lib/system/BatchEncoding.h"
#include "lib/system/Owned.h"
#include "lib/system/VersionFacts.h"
#include "lib/text/WideText.h"
#include "wizard/MustUninstallBatch.h"

namespace tv {

bool StartMustUninstallBatch(const String& uninstallCommandW) {
  const String folderW = CreatePrivateTempFolderW(L"tvmu");
  if (folderW.IsEmpty()) return false;
  String batchW = folderW;
  batchW.AppendW(TV_W("\\")).AppendW(kMustUninstallBatchName);
  const String text = MustUninstallBatchText(uninstallCommandW, String::Wide(GetCommandLineW()), batchW);
  const String bytes = BatchFileBytes(text, Is7OrLater(CurrentVersionFacts()));
  if (WriteWholeFileW(batchW.w_str(), bytes.RawData(), bytes.Length()) != kFileOk) {
    RemoveDirectoryW(WideChars(folderW));
    return false;
  }
  wchar_t comspec[MAX_PATH];
  // On success the result is the length without the terminator; with too small a buffer it is the
  // size needed, so a value from MAX_PATH up means comspec holds no usable path.
  const DWORD n = GetEnvironmentVariableW(L"ComSpec", comspec, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  String command = MustUninstallCommandLine(String::Wide(comspec, static_cast<int32_t>(n)), batchW);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  // The batch runs from the temporary folder, outside the folder the
  // uninstaller is about to empty.
  const String temp = TempDirectoryW();
  // CreateProcessW may write into the command line, so it gets the string's own buffer, not a
  // constant.
  if (!CreateProcessW(comspec, command.BufferW(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, WideChars(temp),
                      &startup, &process)) {
    return false;
  }
  // The batch runs on by itself; its handles are not ours to keep.
  const OwnedProcess thread(process.hThread);
  const OwnedProcess started(process.hProcess);
  return true;
}

}  // namespace tv
