/*
 * Copies, moves and deletes single files, steered by option bits. The 8-bit entry points refuse
 * empty paths, convert to UTF-16 and hand over to the W forms, which do the work. The copy and the
 * move first settle the final target name, then run the checks their options ask for, and only
 * then change anything on disk. A move that must clear an existing target normally does so through
 * the delete function, which also deals with the read-only attribute.
 */
#include "lib/file/CopyMoveDelete.h"

#include <windows.h>
#include <shellapi.h>

#include <string_view>

#include "lib/file/Directories.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/PathUtf16.h"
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

// True for a directory as well as a file, since only the success of the attribute query counts.
bool Exists(const String& pathW) { return GetFileAttributesW(WideChars(pathW)) != INVALID_FILE_ATTRIBUTES; }

// Fits Exists to the callback form UniqueNumberedName takes; the context pointer is not needed, so
// null is passed for it.
bool TakenName(void*, const String& pathW) { return Exists(pathW); }

// Size of an existing file, or -1.
int64_t SizeOf(const String& pathW) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(WideChars(pathW), GetFileExInfoStandard, &data)) return -1;
  // The size comes in two 32-bit halves: high 1 and low 5 give 4294967301. Widening before the
  // shift keeps the high half from being lost.
  return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool CreateParentOf(const String& pathW) {
  const String dir = PathDirectoryPartW(pathW);
  // A bare file name has no directory part, so there is nothing to create and that counts as
  // success.
  return dir.IsEmpty() || CreateDirectoryTreeW(dir.w_str());
}

}  // namespace

bool CopyFileWithOptionsW(const WChar* sourceText, const WChar* targetText, uint32_t options) {
  const String source = String::Wide(sourceText);
  String target = String::Wide(targetText);
  if (source.IsEmpty() || target.IsEmpty()) return Fail(ERROR_INVALID_PARAMETER);
  // This must come first: the numbering, the size check and the directory creation below all work
  // on the final file name.
  if (options & copyopt::kTargetIsDir) target = PathJoinW(target, PathFileNamePartW(source));
  if ((options & copyopt::kNumberedName) && Exists(target))
    target = UniqueNumberedName(target, 2, false, TakenName, nullptr);
  // A missing target has size -1 and an empty one 0, so both pass and the copy goes ahead.
  if ((options & copyopt::kKeepNonEmpty) && SizeOf(target) > 0) return Fail(ERROR_FILE_EXISTS);
  if ((options & copyopt::kCreateTargetDir) && !CreateParentOf(target)) return false;
  const BOOL failIfExists = (options & copyopt::kFailIfExists) ? TRUE : FALSE;
  const int attempts = (options & copyopt::kRetry) ? kCopyAttempts : 1;
  for (int attempt = 1;; ++attempt) {
    if (CopyFileW(WideChars(source), WideChars(target), failIfExists)) return true;
    DWORD error = GetLastError();
    // With kRetry the tenth failure ends the loop, after nine waits or about 0.9 seconds. A
    // missing file or an existing target ends it at once, because waiting would not change either.
    // The error is saved before the wait and set again for the caller.
    if (attempt >= attempts || IsMissing(error) || error == ERROR_FILE_EXISTS) return Fail(error);
    SleepPumping(kCopyRetryDelayMs);
  }
}

bool CopyFileWithOptions(const char* source, const char* target, uint32_t options) {
  if (!source || !*source || !target || !*target) return Fail(ERROR_INVALID_PARAMETER);
  return CopyFileWithOptionsW(WidePath(source).w_str(), WidePath(target).w_str(), options);
}

bool MoveFileWithOptionsW(const WChar* sourceText, const WChar* targetText, uint32_t options) {
  const String source = String::Wide(sourceText);
  String target = String::Wide(targetText);
  if (source.IsEmpty() || target.IsEmpty()) return Fail(ERROR_INVALID_PARAMETER);
  if (options & moveopt::kTargetIsDir) target = PathJoinW(target, PathFileNamePartW(source));
  // Runs after the file name was appended, so source "C:\a\x.txt" with target "sub" and
  // kTargetIsDir too ends as "C:\a\sub\x.txt". If the path cannot be resolved, a plain join is
  // used instead.
  if ((options & moveopt::kRelativeToSource) && !PathIsAbsoluteW(target)) {
    const String base = PathDirectoryPartW(source);
    String resolved;
    if (MakeAbsolutePathW(target, base, resolved)) target = resolved;
    else target = PathJoinW(base, target);
  }
  // Equal paths succeed without asking whether the source exists.
  if (source.Equal(target)) return true;
  if (!Exists(source)) return Fail(ERROR_FILE_NOT_FOUND);
  // Another spelling of the same file (case, short name) is a rename in place:
  // checking or deleting "the target" would hit the source itself.
  const bool sameFile = SameFileW(source.w_str(), target.w_str());
  if (!sameFile) {
    const bool targetExists = Exists(target);
    if ((options & moveopt::kRefuseReadOnly) && targetExists && FileIsReadOnlyW(target.w_str()))
      return Fail(ERROR_ACCESS_DENIED);
    if ((options & moveopt::kTargetMustExist) && !targetExists) return Fail(ERROR_FILE_NOT_FOUND);
    if ((options & moveopt::kRefuseExisting) && targetExists) return Fail(ERROR_FILE_EXISTS);
    if ((options & moveopt::kCreateTargetDir) && !CreateParentOf(target)) return false;
    // Scheduling comes after the checks but before the delete below, so an existing target is not
    // deleted by this call.
    if (options & moveopt::kAtRestart) return ScheduleAtRestartW(source.w_str(), target.w_str());
    // With neither option an existing target is simply replaced. kKeepReadOnly is not passed, so a
    // read-only target is cleared and deleted too; kMissingIsSuccess covers a target that vanishes
    // after the check.
    if (!(options & (moveopt::kTargetMustExist | moveopt::kRefuseExisting)) && targetExists &&
        !DeleteFileWithOptionsW(target.w_str(), deleteopt::kMissingIsSuccess))
      return false;
  }
  // MOVEFILE_COPY_ALLOWED lets a file move to another volume. Replacing is asked for only with
  // kTargetMustExist, as in the other cases the target was absent or has just been deleted.
  DWORD how = MOVEFILE_COPY_ALLOWED | ((options & moveopt::kTargetMustExist) ? MOVEFILE_REPLACE_EXISTING : 0);
  if (auto moveFileEx = SystemFunction<SystemFn::kMoveFileExW>())
    return moveFileEx(WideChars(source), WideChars(target), how);
  // Windows 95/98/ME: a plain move, after deleting a target that must be replaced.
  if ((options & moveopt::kTargetMustExist) && !sameFile && !DeleteFileW(WideChars(target))) return false;
  return MoveFileW(WideChars(source), WideChars(target)) != FALSE;
}

bool MoveFileWithOptions(const char* source, const char* target, uint32_t options) {
  if (!source || !*source || !target || !*target) return Fail(ERROR_INVALID_PARAMETER);
  if (std::string_view(source) == std::string_view(target)) return true;
  return MoveFileWithOptionsW(WidePath(source).w_str(), WidePath(target).w_str(), options);
}

bool DeleteFileWithOptionsW(const WChar* pathText, uint32_t options) {
  const String path = String::Wide(pathText);
  if (path.IsEmpty()) return Fail(ERROR_INVALID_PARAMETER);
  if (options & deleteopt::kKeepNonEmpty) {
    int64_t size = SizeOf(path);
    // A missing file has size -1 and passes, so that the steps below decide how it is reported.
    if (size > 0) return Fail(ERROR_FILE_EXISTS);
  }
  if (options & deleteopt::kRecycle) {
    // SHFileOperationW wants a list ended by two zeros.
    String list = path;
    list.AppendW(WChar(0));
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = WideChars(list);
    // FOF_ALLOWUNDO is what sends the file to the recycle bin instead of deleting it; the other
    // flags keep the shell from showing progress, questions or errors.
    op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO | FOF_NOERRORUI;
    int result = SHFileOperationW(&op);
    if (result == 0 && !op.fAnyOperationsAborted) return true;
    if ((options & deleteopt::kMissingIsSuccess) && !Exists(path)) return true;
    // The shell can return 0 although the operation was aborted, so that case gets an error code
    // of its own.
    return Fail(result ? static_cast<DWORD>(result) : ERROR_REQUEST_ABORTED);
  }
  if (options & deleteopt::kAtRestart) return ScheduleAtRestartW(path.w_str(), nullptr);
  if (!(options & deleteopt::kKeepReadOnly)) {
    DWORD attributes = GetFileAttributesW(WideChars(path));
    // Windows refuses to delete a read-only file. Only that bit is taken out; the other attributes
    // stay as they were.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesW(WideChars(path), attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
  }
  if (DeleteFileW(WideChars(path))) return true;
  DWORD error = GetLastError();
  // Tested before kRestartOnFailure, so a file that is already gone is never scheduled for
  // deletion.
  if (IsMissing(error)) {
    if (options & deleteopt::kMissingIsSuccess) return true;
    return Fail(error);
  }
  if (options & deleteopt::kRestartOnFailure) return ScheduleAtRestartW(path.w_str(), nullptr);
  return Fail(error);
}

bool DeleteFileWithOptions(const char* path, uint32_t options) {
  if (!path || !*path) return Fail(ERROR_INVALID_PARAMETER);
  return DeleteFileWithOptionsW(WidePath(path).w_str(), options);
}

}  // namespace tv
