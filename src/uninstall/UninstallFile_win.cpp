#include <windows.h>

#include "lib/file/FileError.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/SystemMessage.h"
#include "lib/file/WholeFile.h"
#include "lib/system/SystemFunctions.h"
#include "uninstall/UninstallFile.h"
#include "uninstall/UninstallFileText.h"

namespace tv {

namespace {

// The new text goes to a file beside the old one first and replaces it only
// once it was written whole: the uninstaller rewrites the file with what is
// left to undo, and a full disk must not cost it the records it still has.
constexpr WChar kPendingSuffix[] = TV_W(".new");

}  // namespace

bool WriteUninstallFile(const UninstallData& data, const String& path, String* errorText) {
  const String text = UninstallFileText(data);
  const String widePath = WidePath(path);
  String pending = widePath;
  pending.AppendW(kPendingSuffix);

  // Windows 9x has no replacing move; it writes the file itself.
  auto moveFileEx = SystemFunction<SystemFn::kMoveFileExW>();
  if (moveFileEx) {
    if (WriteWholeFileW(pending.w_str(), text.RawData(), text.Length()) == kFileOk) {
      if (moveFileEx(pending.w_str(), widePath.w_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
      }
      DeleteFileW(pending.w_str());
    } else {
      const DWORD error = GetLastError();
      DeleteFileW(pending.w_str());
      // Writing the file itself would fail the same way, after truncating it.
      if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) {
        if (errorText) *errorText = FileSystemErrorText(error);
        SetLastError(error);
        return false;
      }
    }
  }
  // No file beside it could be made or moved over (a read-only file, a
  // folder without the right to create): write the file itself.
  if (WriteWholeFileW(widePath.w_str(), text.RawData(), text.Length()) == kFileOk) return true;
  const DWORD error = GetLastError();
  if (errorText) *errorText = FileSystemErrorText(error);
  SetLastError(error);
  return false;
}

bool WriteUninstallFileOrReport(const UninstallData& data, const String& path, const String& unableToWrite,
                                ActionLog& actionLog) {
  String errorText;
  if (WriteUninstallFile(data, path, &errorText)) return true;
  actionLog.failures.Append(UninstallFileFailureEntry(unableToWrite, path, errorText));
  return false;
}

int ReadUninstallFile(const String& path, UninstallData& data) {
  String text;
  const int code = ReadWholeFileW(WidePath(path).w_str(), text);
  if (code != kFileOk) return code;
  ParseUninstallFileText(text, data);
  return kFileOk;
}

}  // namespace tv
