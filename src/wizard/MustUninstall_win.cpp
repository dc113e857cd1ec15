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

bool StartMustUninstallBatch(const std::wstring& uninstallCommand) {
  const String folderW = CreatePrivateTempFolderW(L"tvmu");
  const std::wstring folder(reinterpret_cast<const wchar_t*>(folderW.w_str()), static_cast<size_t>(folderW.Chars()));
  if (folder.empty()) return false;
  const std::wstring batch = folder + L"\\" + kMustUninstallBatchName;
  const std::wstring text = MustUninstallBatchText(uninstallCommand, GetCommandLineW(), batch);
  const String bytes =
      BatchFileBytes(Utf16FromWide(text), Is7OrLater(CurrentVersionFacts()));
  if (WriteWholeFileW(reinterpret_cast<const WChar*>(batch.c_str()), bytes.RawData(), bytes.Length()) != kFileOk) {
    RemoveDirectoryW(folder.c_str());
    return false;
  }
  wchar_t comspec[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"ComSpec", comspec, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return false;
  std::wstring command = MustUninstallCommandLine(comspec, batch);
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION process{};
  // The batch runs from the temporary folder, outside the folder the
  // uninstaller is about to empty.
  const String temp = TempDirectoryW();
  if (!CreateProcessW(comspec, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr,
                      reinterpret_cast<const wchar_t*>(temp.w_str()), &startup, &process)) {
    return false;
  }
  // The batch runs on by itself; its handles are not ours to keep.
  const OwnedProcess thread(process.hThread);
  const OwnedProcess started(process.hProcess);
  return true;
}

}  // namespace tv
