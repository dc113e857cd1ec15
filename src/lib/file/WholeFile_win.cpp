/*
 * Loads, saves, compares and appends to files, and reads or changes their attributes. The UTF-16
 * functions do the work, and the 8-bit ones convert their paths and call them. File content goes
 * through a DiskFile that lives for one call or one attempt, while attributes and identity are
 * asked of the system directly. Results are file error codes or bools, and many failure paths set
 * the system error too, so that a caller can report the cause.
 */
#include "lib/file/WholeFile.h"

#include <windows.h>

#include <cstring>

#include "lib/file/Handles.h"
#include "lib/file/PumpingSleep.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/SystemErrors.h"

namespace tv {
namespace {

constexpr int32_t kCompareBlock = 4096;

int SetFailure(int code, DWORD error) {
  SetLastError(error);
  return code;
}

}  // namespace

int ReadWholeFileW(const WChar* path, String& out) {
  out.Clear();
  DiskFile file;
  int code = file.OpenW(path, open::kExistingOnly | open::kReadOnly | open::kShareRead, kAttributeSequentialScan);
  if (code != kFileOk) return code;
  int64_t size = file.Size();
  if (size < 0) return SetFailure(kFileReadFailed, GetLastError());
  // The largest size let through is 2,147,483,645, so that the size plus the two extra bytes still
  // fits a signed 32-bit number.
  if (size >= (int64_t{1} << 31) - 2) return SetFailure(kFileTooLarge, ERROR_NOT_ENOUGH_MEMORY);
  // An empty file is a success, with out left empty by the Clear at the start.
  if (size == 0) return kFileOk;
  void* block = TryAllocate(static_cast<size_t>(size) + 2);
  if (!block) return SetFailure(kFileTooLarge, ERROR_NOT_ENOUGH_MEMORY);
  if (!file.Read(block, static_cast<int32_t>(size))) {
    DWORD error = GetLastError();
    Free(block);
    // If the read failed without leaving a system error, a read fault is reported, so that a
    // failure does not come with error 0.
    return SetFailure(kFileReadFailed, error ? error : ERROR_READ_FAULT);
  }
  // The block is handed over to out, which is why only the failure path frees it.
  out.Adopt(block, static_cast<int32_t>(size));
  return kFileOk;
}

int ReadWholeFile(const char* path, String& out) { return ReadWholeFileW(WidePath(path).w_str(), out); }

int WriteWholeFileW(const WChar* path, const void* data, int32_t length) {
  if (!path || !*path) return SetFailure(kFileInvalidName, ERROR_INVALID_NAME);
  DiskFile file;
  int code = file.OpenW(path, open::kCreateOrTruncate | open::kWriteOnly);
  if (code != kFileOk) return code;
  // A file that was not written whole is not left behind as if it were.
  bool written = file.Write(data, length);
  DWORD error = written ? 0 : GetLastError();
  // Closing can fail after a successful write and then counts as a write failure. If the write had
  // already failed, its error is the one kept.
  if (!file.Close() && written) {
    written = false;
    error = GetLastError();
  }
  if (written) return kFileOk;
  // The file is closed before it is deleted. Earlier content under this name is not restored,
  // because opening had already truncated it.
  DeleteFileW(path);
  return SetFailure(kFileWriteFailed, error ? error : ERROR_WRITE_FAULT);
}

int WriteWholeFile(const char* path, const void* data, int32_t length) {
  if (!path || !*path) return SetFailure(kFileInvalidName, ERROR_INVALID_NAME);
  return WriteWholeFileW(WidePath(path).w_str(), data, length);
}

bool FileExistsW(const WChar* path) {
  if (!path || !*path) return false;
  // No access asked: the test needs neither read nor write rights.
  HANDLE h =
      CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return true;
  }
  DWORD error = GetLastError();
  int code = FileErrorFromSystemError(error, {});
  // Both errors show that something of that name is there, but not what: opening a folder in this
  // way is also refused with access denied.
  if (code == kFileLocked || code == kFileAccessDenied) {
    // A folder of that name is not a file.
    DWORD attributes = GetFileAttributesW(path);
    // If the attributes cannot be read either, the refusal itself is taken as proof of a file.
    return attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  SetLastError(error);
  return false;
}

bool FileExists(const char* path) { return path && *path && FileExistsW(WidePath(path).w_str()); }

bool SameContentW(const WChar* path, const void* data, int32_t length) {
  DiskFile file;
  if (file.OpenW(path, open::kExistingOnly | open::kReadOnly | open::kShareRead, kAttributeSequentialScan) != kFileOk)
    return false;
  // A different size settles the answer without reading, and with equal sizes the loop does not
  // need to read past the end.
  if (file.Size() != length) return false;
  char block[kCompareBlock];
  const char* expected = static_cast<const char*>(data);
  for (int32_t done = 0; done < length;) {
    // The last block may be shorter: 10,000 bytes are compared as 4,096, 4,096 and 1,808.
    int32_t n = length - done < kCompareBlock ? length - done : kCompareBlock;
    if (!file.Read(block, n) || std::memcmp(block, expected + done, static_cast<size_t>(n)) != 0) return false;
    done += n;
  }
  return true;
}

bool SameContent(const char* path, const void* data, int32_t length) {
  return SameContentW(WidePath(path).w_str(), data, length);
}

bool SameFileW(const WChar* a, const WChar* b) {
  if (!a || !b) return false;
  // Equal text is accepted without opening anything, so a path equals itself even if no such file
  // exists. Paths that differ only in case go on to the comparison by file index.
  if (WLength(a) == WLength(b) && std::memcmp(a, b, static_cast<size_t>(WLength(a)) * sizeof(WChar)) == 0) return true;
  auto openInfo = [](const WChar* path, BY_HANDLE_FILE_INFORMATION& info) {
    // Backup semantics: folders can be compared too.
    FileHandle h(CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return h && GetFileInformationByHandle(h.Get(), &info);
  };
  BY_HANDLE_FILE_INFORMATION ia, ib;
  if (!openInfo(a, ia) || !openInfo(b, ib)) return false;
  // A file index is unique only within its volume, so the volume's serial number has to match as
  // well.
  return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
         ia.nFileIndexLow == ib.nFileIndexLow;
}

bool SameFile(const char* a, const char* b) {
  if (a && b && std::strcmp(a, b) == 0) return true;
  return SameFileW(WidePath(a).w_str(), WidePath(b).w_str());
}

bool AppendTextW(const WChar* path, const void* text, int32_t length, const AppendTextOptions& options) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  // Waiting for a locked file is done by the loop below, which keeps window messages flowing, so
  // the opening is asked not to retry by itself.
  const uint32_t flags = (options.existingOnly ? open::kExistingOnly : open::kOpenOrCreate) | open::kNoLockRetry;
  for (int attempt = 1;; ++attempt) {
    // Each attempt opens the file anew and measures its size again. Locked openings and failed
    // writes share one counter, which allows at most 99 pauses of 10 ms, about one second in all.
    DiskFile file;
    int code = file.OpenW(path, flags);
    if (code == kFileLocked && !options.failAtOnce && attempt < kAppendLockAttempts) {
      SleepPumping(kAppendLockDelayMs);
      continue;
    }
    if (code != kFileOk) return false;
    int64_t size = file.Size();
    // The limit is tested before writing: with a limit of 1,000 a file of 1,000 bytes still takes
    // the text and may grow past it, while one of 1,001 is left alone.
    if (options.sizeLimit >= 0 && size > options.sizeLimit) return true;
    if (size == 0 && options.header && *options.header) {
      if (!file.Write(options.header, static_cast<int32_t>(std::strlen(options.header)))) return false;
    }
    if (options.fixLineBreak && !file.EnsureEndsWithLineBreak(options.lineBreak)) return false;
    // Tested only here, so that an empty text can still create the file, write the header and
    // complete the last line.
    if (length <= 0) return true;
    DWORD error = 0;
    if (file.Seek(0, SeekFrom::kEnd) && file.Write(text, length)) {
      if (file.Close()) return true;
    }
    error = GetLastError();
    if (options.failAtOnce || attempt >= kAppendLockAttempts) {
      SetLastError(error);
      return false;
    }
    file.Close();
    SleepPumping(kAppendLockDelayMs);
  }
}

bool AppendText(const char* path, const void* text, int32_t length, const AppendTextOptions& options) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return AppendTextW(WidePath(path).w_str(), text, length, options);
}

uint32_t FileAttributesOfW(const WChar* path) {
  if (!path || !*path) return kNoAttributes;
  // The system's failure value has all bits set, the same number as kNoAttributes, so it needs no
  // translation.
  return GetFileAttributesW(path);
}

uint32_t FileAttributesOf(const char* path) {
  if (!path || !*path) return kNoAttributes;
  return FileAttributesOfW(WidePath(path).w_str());
}

bool SetFileAttributesMaskedW(const WChar* path, uint32_t value, uint32_t mask) {
  uint32_t old = FileAttributesOfW(path);
  if (old == kNoAttributes) {
    // An empty path never reached the system, so the error is set here; for other paths the
    // system's own error stays.
    if (!path || !*path) SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  // Bits outside the mask keep their old state: old 0x21 with value 0 and mask 0x01 gives 0x20.
  uint32_t wanted = AttributesUnderMask(old, value, mask);
  if (wanted == old) return true;
  // "Normal" stands only alone; the folder bit cannot be set at all.
  uint32_t request = wanted & ~uint32_t(FILE_ATTRIBUTE_DIRECTORY);
  if (request & ~uint32_t(FILE_ATTRIBUTE_NORMAL)) request &= ~uint32_t(FILE_ATTRIBUTE_NORMAL);
  // Taking away the only attribute leaves 0, as when 0x01 loses its read-only bit; "normal" is how
  // the system is told that no attribute is set.
  if (request == 0) request = FILE_ATTRIBUTE_NORMAL;
  return SetFileAttributesW(path, request) != FALSE;
}

bool SetFileAttributesMasked(const char* path, uint32_t value, uint32_t mask) {
  return SetFileAttributesMaskedW(WidePath(path).w_str(), value, mask);
}

bool FileIsReadOnlyW(const WChar* path) {
  uint32_t attributes = FileAttributesOfW(path);
  // The value for a missing file has the read-only bit set too, so it must be ruled out before the
  // bit is tested.
  return attributes != kNoAttributes && (attributes & FILE_ATTRIBUTE_READONLY);
}

bool FileIsReadOnly(const char* path) { return FileIsReadOnlyW(WidePath(path).w_str()); }

}  // namespace tv
