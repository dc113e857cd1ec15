#include "lib/file/CopyMoveDelete.h"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "lib/file/Directories.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/PathText.h"
#include "lib/file/PumpingSleep.h"
#include "lib/file/ScheduleAtRestart.h"
#include "lib/file/SystemErrors.h"
#include "lib/file/UniqueName.h"
#include "lib/file/WholeFile.h"
#include "lib/system/SystemFunctions.h"
#include "lib/text/WideText.h"

namespace tv {
namespace {

constexpr int kCopyAttempts = 10;
constexpr DWORD kCopyRetryDelayMs = 100;

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool TakenName(void*, const std::wstring& path) { return Exists(path); }

// Size of an existing file, or -1.
int64_t SizeOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool CreateParentOf(const std::wstring& path) {
  std::wstring dir = path::DirectoryPart(std::wstring_view(path));
  return dir.empty() || CreateDirectoryTreeW(dir.c_str());
}

}  // namespace

bool CopyFileWithOptionsW(const WChar* sourceText, const WChar* targetText, uint32_t options) {
  std::wstring source = WideFromUtf16(sourceText), target = WideFromUtf16(targetText);
  if (source.empty() || target.empty()) return Fail(ERROR_INVALID_PARAMETER);
  if (options & copyopt::kTargetIsDir)
    target = path::Join(std::wstring_view(target), std::wstring_view(path::FileNamePart(std::wstring_view(source))));
  if ((options & copyopt::kNumberedName) && Exists(target))
    target = UniqueNumberedName(target, 2, false, TakenName, nullptr);
  if ((options & copyopt::kKeepNonEmpty) && SizeOf(target) > 0) return Fail(ERROR_FILE_EXISTS);
  if ((options & copyopt::kCreateTargetDir) && !CreateParentOf(target)) return false;
  const BOOL failIfExists = (options & copyopt::kFailIfExists) ? TRUE : FALSE;
  const int attempts = (options & copyopt::kRetry) ? kCopyAttempts : 1;
  for (int attempt = 1;; ++attempt) {
    if (CopyFileW(source.c_str(), target.c_str(), failIfExists)) return true;
    DWORD error = GetLastError();
    if (attempt >= attempts || IsMissing(error) || error == ERROR_FILE_EXISTS) return Fail(error);
    SleepPumping(kCopyRetryDelayMs);
  }
}

bool CopyFileWithOptions(const char* source, const char* target, uint32_t options) {
  if (!source || !*source || !target || !*target) return Fail(ERROR_INVALID_PARAMETER);
  return CopyFileWithOptionsW(WidePath(source).w_str(), WidePath(target).w_str(), options);
}

bool MoveFileWithOptionsW(const WChar* sourceText, const WChar* targetText, uint32_t options) {
  std::wstring source = WideFromUtf16(sourceText), target = WideFromUtf16(targetText);
  if (source.empty() || target.empty()) return Fail(ERROR_INVALID_PARAMETER);
  if (options & moveopt::kTargetIsDir)
    target = path::Join(std::wstring_view(target), std::wstring_view(path::FileNamePart(std::wstring_view(source))));
  if ((options & moveopt::kRelativeToSource) && !path::IsAbsolute(std::wstring_view(target))) {
    std::wstring base = path::DirectoryPart(std::wstring_view(source)), resolved;
    if (path::MakeAbsolute<wchar_t>(target, base, resolved)) target = resolved;
    else target = path::Join(std::wstring_view(base), std::wstring_view(target));
  }
  if (source == target) return true;
  if (!Exists(source)) return Fail(ERROR_FILE_NOT_FOUND);
  // Another spelling of the same file (case, short name) is a rename in place:
  // checking or deleting "the target" would hit the source itself.
  const bool sameFile = SameFileW(source.c_str(), target.c_str());
  if (!sameFile) {
    const bool targetExists = Exists(target);
    if ((options & moveopt::kRefuseReadOnly) && targetExists && FileIsReadOnlyW(target.c_str()))
      return Fail(ERROR_ACCESS_DENIED);
    if ((options & moveopt::kTargetMustExist) && !targetExists) return Fail(ERROR_FILE_NOT_FOUND);
    if ((options & moveopt::kRefuseExisting) && targetExists) return Fail(ERROR_FILE_EXISTS);
    if ((options & moveopt::kCreateTargetDir) && !CreateParentOf(target)) return false;
    if (options & moveopt::kAtRestart) return ScheduleAtRestartW(source.c_str(), target.c_str());
    if (!(options & (moveopt::kTargetMustExist | moveopt::kRefuseExisting)) && targetExists &&
        !DeleteFileWithOptionsW(target.c_str(), deleteopt::kMissingIsSuccess))
      return false;
  }
  DWORD how = MOVEFILE_COPY_ALLOWED | ((options & moveopt::kTargetMustExist) ? MOVEFILE_REPLACE_EXISTING : 0);
  if (auto moveFileEx = SystemFunction<SystemFn::kMoveFileExW>())
    return moveFileEx(source.c_str(), target.c_str(), how);
  // Windows 95/98/ME: a plain move, after deleting a target that must be replaced.
  if ((options & moveopt::kTargetMustExist) && !sameFile && !DeleteFileW(target.c_str())) return false;
  return MoveFileW(source.c_str(), target.c_str()) != FALSE;
}

bool MoveFileWithOptions(const char* source, const char* target, uint32_t options) {
  if (!source || !*source || !target || !*target) return Fail(ERROR_INVALID_PARAMETER);
  if (std::string_view(source) == std::string_view(target)) return true;
  return MoveFileWithOptionsW(WidePath(source).w_str(), WidePath(target).w_str(), options);
}

bool DeleteFileWithOptionsW(const WChar* pathText, uint32_t options) {
  std::wstring path = WideFromUtf16(pathText);
  if (path.empty()) return Fail(ERROR_INVALID_PARAMETER);
  if (options & deleteopt::kKeepNonEmpty) {
    int64_t size = SizeOf(path);
    if (size > 0) return Fail(ERROR_FILE_EXISTS);
  }
  if (options & deleteopt::kRecycle) {
    // SHFileOperationW wants a list ended by two zeros.
    std::wstring list = path;
    list.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = list.c_str();
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;
    int result = SHFileOperationW(&op);
    if (result == 0 && !op.fAnyOperationsAborted) return true;
    if ((options & deleteopt::kMissingIsSuccess) && !Exists(path)) return true;
    return Fail(result ? static_cast<DWORD>(result) : ERROR_REQUEST_ABORTED);
  }
  if (options & deleteopt::kAtRestart) return ScheduleAtRestartW(path.c_str(), nullptr);
  if (!(options & deleteopt::kKeepReadOnly)) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesW(path.c_str(), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
  }
  if (DeleteFileW(path.c_str())) return true;
  DWORD error = GetLastError();
  if (IsMissing(error)) {
    if (options & deleteopt::kMissingIsSuccess) return true;
    return Fail(error);
  }
  if (options & deleteopt::kRestartOnFailure) return ScheduleAtRestartW(path.c_str(), nullptr);
  return Fail(error);
}

bool DeleteFileWithOptions(const char* path, uint32_t options) {
  if (!path || !*path) return Fail(ERROR_INVALID_PARAMETER);
  return DeleteFileWithOptionsW(WidePath(path).w_str(), options);
}

}  // namespace tv
