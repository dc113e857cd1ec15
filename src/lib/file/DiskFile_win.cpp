/*
 * Gives one file object two modes behind the same read, write and seek calls: straight through a
 * Windows handle, or on a byte buffer held in memory. Both path-taking open calls end in OpenWide,
 * which picks the target, opens it with retries and may load the whole content into the buffer.
 * From then on inMemory_ decides which mode a call uses, and bufferPos_ stands in for the system's
 * file pointer. Changed content of a loaded file reaches the disk in Close, which then resets the
 * object for the next open. Failure texts go to lastError_, which Reset leaves alone, so they can
 * still be read after Close.
 */
#include "lib/file/DiskFile.h"

#include <windows.h>

#include <cstring>

#include "lib/file/FileTime.h"
#include "lib/file/PathEncoding.h"
#include "lib/file/PathUtf16.h"
#include "lib/file/PumpingSleep.h"
#include "lib/file/SystemErrors.h"
#include "lib/file/SystemMessage.h"
#include "lib/file/TempNames.h"
#include "lib/text/Fatal.h"
#include "lib/text/WideText.h"

namespace tv {
namespace {

constexpr int32_t kWritePiece = 1048576;  // 1 MiB: large single writes fail on some network redirectors
constexpr DWORD kRetryOnceDelayMs = 150;
constexpr DWORD kLockRetryDelayMs = 100;
constexpr int kLockRetries = 5;

HANDLE H(void* h) { return static_cast<HANDLE>(h); }

DWORD Disposition(uint32_t flags) {
  switch (flags & open::kDispositionMask) {
    case open::kExistingOnly:
      return OPEN_EXISTING;
    case open::kCreateNewOnly:
      return CREATE_NEW;
    case open::kCreateOrTruncate:
      return CREATE_ALWAYS;
    default:
      return OPEN_ALWAYS;
  }
}

// A share mode must also admit the access that others already hold, or CreateFileW reports a
// sharing violation. So a read-only opener that shares reading also shares writing, which lets it
// read a file another process is writing, and a write-only opener that shares writing also admits
// readers. With neither share flag the result is 0, which is exclusive use.
DWORD Sharing(uint32_t flags) {
  DWORD share = 0;
  if (flags & open::kShareRead) {
    share |= FILE_SHARE_READ;
    if (flags & open::kReadOnly) share |= FILE_SHARE_WRITE;
  }
  if (flags & open::kShareWrite) {
    share |= FILE_SHARE_WRITE;
    if (flags & open::kWriteOnly) share |= FILE_SHARE_READ;
  }
  return share;
}

// Looks at drive-letter paths alone; a UNC or relative path answers false. GetDriveTypeW wants a
// root with its backslash, so "Q:\data\a.txt" is asked about as "Q:\".
bool DriveIsMissing(const String& pathW) {
  if (pathW.Chars() < 2 || pathW.AtW(1) != L':') return false;
  const wchar_t c = pathW.AtW(0);
  if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'))) return false;
  wchar_t root[] = {c, L':', L'\\', 0};
  return GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR;
}

bool IsReadOnlyFile(const String& pathW) {
  DWORD attributes = GetFileAttributesW(WideChars(pathW));
  // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing file would look
  // read-only. Directories are left out because Windows does not treat that attribute on them as a
  // write ban.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
         !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The path a temporary-file choice opens; empty when none could be made.
String TemporaryTarget(uint32_t choice, const String& givenW) {
  switch (choice) {
    case open::kTempInTempDir:
      return MakeTempFileW(nullptr);
    case open::kTempInGivenDir:
      return MakeTempFileW(givenW.w_str());
    // The given name is used as it is, with no unique part, so an existing file of that name is
    // emptied by the CREATE_ALWAYS that OpenWide sets.
    case open::kNameInTempDir:
      return PathJoinW(TempDirectoryW(), givenW);
    case open::kTempBesideGiven:
      return MakeTempFileW(PathDirectoryPartW(givenW).w_str());
    case open::kUniqueWithExtension:
      return MakeUniqueTempFileW(givenW.w_str());
    default:
      // OpenWide turns the last error into its result when the path comes back empty, so the cause
      // has to be set here.
      SetLastError(ERROR_INVALID_PARAMETER);
      return String();
  }
}

}  // namespace

DiskFile::~DiskFile() { Close(); }

// Forgets handles without closing them, so Close must have released them first. The error text
// stays, because callers read it after a failed open has closed the file.
void DiskFile::Reset() {
  handle_ = kNoHandle;
  mapping_ = nullptr;
  view_ = nullptr;
  name_.Clear();
  wideName_.Clear();
  buffer_.Clear();
  bufferPos_ = 0;
  inMemory_ = false;
  bufferModified_ = false;
  mayRead_ = false;
  mayWrite_ = false;
  locks_.Clear();
  times_ = SetTimesRecord();
}

int DiskFile::Open(const char* path, uint32_t flags, uint32_t attributes) {
  // With kWidePath the pointer really refers to UTF-16 text, so it must not be read as an 8-bit
  // string.
  if (flags & open::kWidePath) return OpenW(reinterpret_cast<const WChar*>(path), flags, attributes);
  Close();
  // Set after Close, because Close clears name_ through Reset.
  name_ = path ? path : "";
  String wide = WidePath(path);
  return OpenWide(wide, flags, attributes);
}

int DiskFile::OpenW(const WChar* path, uint32_t flags, uint32_t attributes) {
  Close();
  String wide = String::Wide(path);
  name_ = EightBitPathOf(wide);
  return OpenWide(wide, flags | open::kWidePath, attributes);
}

// No handle is opened, so Close has nowhere to write the buffer and drops it. Lock, SetTimes and
// MapView need a handle and answer "File not open" here.
void DiskFile::OpenInMemory() {
  Close();
  inMemory_ = true;
  mayRead_ = true;
  mayWrite_ = true;
  lastError_ = FileErrorText(kFileOk);
}

int DiskFile::OpenWide(const String& widePath, uint32_t flags, uint32_t attributes) {
  openAttempts_ = 0;
  String path = widePath;
  DWORD disposition = Disposition(flags);
  // For a temporary file the incoming path is a directory, a name or an extension, depending on
  // the choice, and TemporaryTarget replaces it with the path to open. The disposition in the
  // flags is then overridden, and name_ is set again so that it shows the real file.
  if (uint32_t choice = flags & open::kTempChoiceMask) {
    path = TemporaryTarget(choice, path);
    if (path.IsEmpty()) {
      DWORD error = GetLastError();
      return Fail(FileErrorFromSystemError(error ? error : ERROR_INVALID_NAME, {}), flags);
    }
    disposition = CREATE_ALWAYS;
    name_ = EightBitPathOf(path);
  } else if (path.IsEmpty()) {
    SetLastError(ERROR_INVALID_NAME);
    return Fail(kFileInvalidName, flags);
  }
  wideName_ = path;

  // Each flag removes the opposite access, so with neither flag the file is opened for both
  // reading and writing.
  const bool wantRead = !(flags & open::kWriteOnly);
  const bool wantWrite = !(flags & open::kReadOnly);
  DWORD access = (wantRead ? GENERIC_READ : 0) | (wantWrite ? GENERIC_WRITE : 0);
  DWORD share = Sharing(flags);

  bool retriedOnce = false;
  int lockRetries = 0;
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD error = 0;
  // The single kRetryOnce retry covers any error and is used up first; sharing violations then get
  // up to five more tries. A file that stays locked with both in force is tried 1 + 1 + 5 = 7
  // times, with waits of 150 + 5 * 100 = 650 ms.
  for (;;) {
    ++openAttempts_;
    // Tested again on each attempt, since the attribute may change during a wait. CREATE_NEW is
    // exempt because it fails anyway when the file exists.
    if (wantWrite && disposition != CREATE_NEW && IsReadOnlyFile(path)) {
      // Windows refuses to write a read-only file even to administrators; a
      // process with root rights under Wine would be let through.
      h = INVALID_HANDLE_VALUE;
      SetLastError(ERROR_ACCESS_DENIED);
    } else {
      h = CreateFileW(WideChars(path), access, share, nullptr, disposition, attributes, nullptr);
    }
    if (h != INVALID_HANDLE_VALUE) break;
    // Taken at once, because the pumping sleep and the later probes can overwrite the thread's
    // last error.
    error = GetLastError();
    if ((flags & open::kRetryOnce) && !retriedOnce) {
      retriedOnce = true;
      SleepPumping(kRetryOnceDelayMs);
      continue;
    }
    if (error == ERROR_SHARING_VIOLATION && !(flags & open::kNoLockRetry) && lockRetries < kLockRetries) {
      ++lockRetries;
      SleepPumping(kLockRetryDelayMs);
      continue;
    }
    break;
  }
  if (h == INVALID_HANDLE_VALUE) {
    OpenFailureFacts facts;
    // The system error alone is ambiguous: a missing path may mean a missing directory or a
    // missing drive, and a refusal may come from rights or from the read-only attribute. These
    // probes tell them apart, and the original error is put back afterwards because they make
    // system calls of their own.
    facts.pathHasMissingDrive = error == ERROR_PATH_NOT_FOUND && DriveIsMissing(path);
    facts.writeAskedOnReadOnlyFile = error == ERROR_ACCESS_DENIED && wantWrite && IsReadOnlyFile(path);
    int code = FileErrorFromSystemError(error, facts);
    SetLastError(error);
    return Fail(code, flags);
  }

  // LoadWhole and Seek below work through these members, so they are set before either is called.
  handle_ = h;
  mayRead_ = wantRead;
  mayWrite_ = wantWrite;
  if ((flags & open::kLoadWhole) && !LoadWhole()) {
    // Close overwrites the last error and clears name_. Both are saved around it, since the caller
    // may ask for the error and Fail puts the name in its fatal message.
    DWORD loadError = GetLastError();
    String keepName = name_;
    Close();
    name_ = keepName;
    SetLastError(loadError);
    return Fail(kFileReadFailed, flags);
  }
  if (flags & open::kSeekToEnd) Seek(0, SeekFrom::kEnd);
  lastError_ = FileErrorText(kFileOk);
  // A test open goes through every step above, including creating or emptying the file as the
  // disposition says, and then keeps nothing but the name and the success text.
  if (flags & open::kTestOnly) {
    String keepName = name_;
    Close();
    name_ = keepName;
  }
  return kFileOk;
}

// Reads name_ for the fatal message, so a caller must have it in place before failing.
int DiskFile::Fail(int code, uint32_t flags) {
  lastError_ = FileErrorText(code);
  if ((flags & open::kRequired) && code != kFileOk)
    FatalExit("Failed to open required file:\r\n%s\r\n\r\n%s", name_.c_str(), lastError_.c_str());
  return code;
}

// Sets inMemory_ last, so a load that breaks off leaves the object in handle mode and Close writes
// no partial buffer back. An empty file skips the loop and succeeds.
bool DiskFile::LoadWhole() {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(H(handle_), &size)) return false;
  // Buffer lengths and positions within the content are 32-bit signed, so a size near 2 GiB is
  // refused before the cast.
  if (size.QuadPart >= 0x7FFFFFFE) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  int32_t total = static_cast<int32_t>(size.QuadPart);
  buffer_.SetLength(total);
  int32_t done = 0;
  while (done < total) {
    DWORD got = 0;
    if (!ReadFile(H(handle_), buffer_.Buffer() + done, static_cast<DWORD>(total - done), &got, nullptr)) return false;
    // ReadFile succeeds with 0 bytes at the end of the file. The file has become shorter since its
    // size was taken, and without this exit the loop would never finish.
    if (got == 0) {
      SetLastError(ERROR_HANDLE_EOF);
      return false;
    }
    done += static_cast<int32_t>(got);
  }
  inMemory_ = true;
  bufferPos_ = 0;
  bufferModified_ = false;
  return true;
}

// The order matters. The mapping goes first because Windows will not shorten a file that is still
// mapped; write-back, times and unlocking follow while the handle is open. A failed write-back is
// returned as false, but the handle is closed and the object reset all the same.
bool DiskFile::Close() {
  bool ok = true;
  if (view_) UnmapViewOfFile(view_);
  if (mapping_) CloseHandle(H(mapping_));
  view_ = nullptr;
  mapping_ = nullptr;
  if (handle_ != kNoHandle) {
    if (inMemory_ && bufferModified_) {
      LARGE_INTEGER zero{};
      // WriteHandle is called rather than Write, which would only copy into the buffer while
      // inMemory_ is set. SetEndOfFile cuts the old tail: if a 10-byte file was shortened to 4 in
      // memory, the pointer stands at 4 after writing and bytes 4 to 9 go.
      ok = SetFilePointerEx(H(handle_), zero, nullptr, FILE_BEGIN) &&
           WriteHandle(buffer_.RawData(), buffer_.Length()) && SetEndOfFile(H(handle_));
      // Times set while the content was still in memory must outlast the
      // write-back.
      if (ok && times_.any) {
        FILETIME created, written;
        created.dwLowDateTime = static_cast<DWORD>(times_.creation);
        created.dwHighDateTime = static_cast<DWORD>(times_.creation >> 32);
        written.dwLowDateTime = static_cast<DWORD>(times_.lastWrite);
        written.dwHighDateTime = static_cast<DWORD>(times_.lastWrite >> 32);
        SetFileTime(H(handle_), times_.hasCreation ? &created : nullptr, nullptr,
                    times_.hasLastWrite ? &written : nullptr);
      }
    }
    // Windows frees leftover locks when a handle closes, but not necessarily at once, so they are
    // released explicitly. Offsets and lengths travel as two halves: 0x100000005 becomes low 5,
    // high 1.
    for (const LockedRange& range : locks_) {
      UnlockFile(H(handle_), static_cast<DWORD>(range.offset), static_cast<DWORD>(range.offset >> 32),
                 static_cast<DWORD>(range.length), static_cast<DWORD>(range.length >> 32));
    }
    CloseHandle(H(handle_));
  }
  Reset();
  return ok;
}

bool DiskFile::FailText(const char* text) {
  lastError_ = text;
  return false;
}

bool DiskFile::FailSystem(uint32_t error) {
  lastError_ = FileSystemErrorText(error);
  SetLastError(error);
  return false;
}

// Succeeds only when all n bytes arrive. In memory a short read is refused before anything is
// copied or moved; on a handle the bytes before the end have already been copied and the file
// pointer has advanced when false is returned.
bool DiskFile::Read(void* buffer, int32_t n) {
  if (n == 0) return true;
  if (n < 0) {
    lastError_.Format("Illegal block size %d", n);
    return false;
  }
  if (!buffer) return FailText("read(NULL)");
  if (!mayRead_) return FailText("Read access denied");
  if (inMemory_) {
    // Seek may leave the position beyond the end. With length 10 and position 12 the difference is
    // -2, which is below any n that gets here.
    if (buffer_.Length() - bufferPos_ < n) return FailText("Read past end of file");
    std::memcpy(buffer, buffer_.c_str() + bufferPos_, static_cast<size_t>(n));
    bufferPos_ += n;
    return true;
  }
  if (handle_ == kNoHandle) return FailText("File not open");
  int32_t done = 0;
  while (done < n) {
    DWORD got = 0;
    if (!ReadFile(H(handle_), static_cast<char*>(buffer) + done, static_cast<DWORD>(n - done), &got, nullptr))
      return FailSystem(GetLastError());
    if (got == 0) return FailText("Read past end of file");
    done += static_cast<int32_t>(got);
  }
  return true;
}

// Returns the number of bytes read, and 0 both at the end of the file and on failure; a failure
// also sets lastError_. With 10 bytes in memory, position 8 and n = 5, it copies 2. Unlike Read,
// it treats n = 0 as an error.
int32_t DiskFile::ReadUpTo(void* buffer, int32_t n) {
  if (n <= 0) {
    lastError_.Format("Illegal block size %d", n);
    return 0;
  }
  if (!buffer) return FailText("NULL block pointer"), 0;
  if (!mayRead_) return FailText("Read access denied"), 0;
  if (inMemory_) {
    int64_t left = buffer_.Length() - bufferPos_;
    int32_t take = left < n ? static_cast<int32_t>(left < 0 ? 0 : left) : n;
    if (take > 0) std::memcpy(buffer, buffer_.c_str() + bufferPos_, static_cast<size_t>(take));
    bufferPos_ += take;
    return take;
  }
  if (handle_ == kNoHandle) return FailText("File not open"), 0;
  DWORD got = 0;
  if (!ReadFile(H(handle_), buffer, static_cast<DWORD>(n), &got, nullptr)) return FailSystem(GetLastError()), 0;
  return static_cast<int32_t>(got);
}

// Does not check mayWrite_. Write does so beforehand, and Close relies on bufferModified_, which
// is set only after that check. 2.5 MiB goes out as pieces of 1, 1 and 0.5 MiB; if a piece fails,
// the earlier ones stay written.
bool DiskFile::WriteHandle(const void* data, int32_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    DWORD piece = static_cast<DWORD>(n < kWritePiece ? n : kWritePiece);
    DWORD written = 0;
    if (!WriteFile(H(handle_), p, piece, &written, nullptr)) return FailSystem(GetLastError());
    if (written != piece) return FailText("Not all data could be written");
    p += piece;
    n -= static_cast<int32_t>(piece);
  }
  return true;
}

bool DiskFile::Write(const void* data, int32_t n) {
  if (n == 0) return true;
  if (n < 0) return FailText("Illegal block size");
  if (!mayWrite_) return FailText("Write access denied");
  if (inMemory_) {
    int64_t end = bufferPos_ + n;
    // The buffer length is a 32-bit signed number, so the end is computed in 64 bits and checked
    // before the cast.
    if (end > 0x7FFFFFF0) return FailText("Not all data could be written");
    if (end > buffer_.Length()) buffer_.SetLength(static_cast<int32_t>(end));
    std::memmove(buffer_.Buffer() + bufferPos_, data, static_cast<size_t>(n));
    bufferPos_ = end;
    bufferModified_ = true;
    return true;
  }
  if (handle_ == kNoHandle) return FailText("File not open");
  if (!WriteHandle(data, n)) return false;
  if (flushAfterWrite_) FlushFileBuffers(H(handle_));
  return true;
}

// A target past the end is accepted in both modes; in memory, a later Write grows the buffer to
// reach it. With length 10, kEnd and offset -4 give position 6.
bool DiskFile::Seek(int64_t offset, SeekFrom from) {
  if (inMemory_) {
    int64_t base = from == SeekFrom::kStart ? 0 : from == SeekFrom::kCurrent ? bufferPos_ : buffer_.Length();
    int64_t target = base + offset;
    if (target < 0) return FailText("Seek before start of file");
    bufferPos_ = target;
    return true;
  }
  if (handle_ == kNoHandle) return FailText("File not open");
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  DWORD method = from == SeekFrom::kStart ? FILE_BEGIN : from == SeekFrom::kCurrent ? FILE_CURRENT : FILE_END;
  if (!SetFilePointerEx(H(handle_), distance, nullptr, method)) return FailSystem(GetLastError());
  return true;
}

int64_t DiskFile::Position() const {
  if (inMemory_) return bufferPos_;
  if (handle_ == kNoHandle) return -1;
  LARGE_INTEGER zero{}, now{};
  // Moving by zero from the current place changes nothing but reports where the file pointer
  // stands.
  if (!SetFilePointerEx(H(handle_), zero, &now, FILE_CURRENT)) return -1;
  return now.QuadPart;
}

int64_t DiskFile::Size() const {
  if (inMemory_) return buffer_.Length();
  if (handle_ == kNoHandle) return -1;
  LARGE_INTEGER size;
  if (!GetFileSizeEx(H(handle_), &size)) return -1;
  return size.QuadPart;
}

// Cuts the file at the current position, so callers seek first. In memory, a position at or past
// the end leaves the content as it is and does not mark it modified.
bool DiskFile::Truncate() {
  if (!mayWrite_) return FailText("Write access denied");
  if (inMemory_) {
    if (bufferPos_ < buffer_.Length()) {
      buffer_.SetLength(static_cast<int32_t>(bufferPos_));
      bufferModified_ = true;
    }
    return true;
  }
  if (handle_ == kNoHandle) return FailText("File not open");
  if (!SetEndOfFile(H(handle_))) return FailSystem(GetLastError());
  return true;
}

bool DiskFile::Flush() {
  // Buffered content is written in Close, so true here does not mean that the bytes are on disk.
  if (inMemory_) return true;
  if (handle_ == kNoHandle) return FailText("File not open");
  if (!FlushFileBuffers(H(handle_))) return FailSystem(GetLastError());
  return true;
}

bool DiskFile::Lock(uint64_t offset, uint64_t length) {
  if (handle_ == kNoHandle) return FailText("File not open");
  if (!LockFile(H(handle_), static_cast<DWORD>(offset), static_cast<DWORD>(offset >> 32), static_cast<DWORD>(length),
                static_cast<DWORD>(length >> 32)))
    return FailSystem(GetLastError());
  // Recorded so that Close can release whatever the caller has not unlocked.
  LockedRange& range = locks_.Append();
  range.offset = offset;
  range.length = length;
  return true;
}

// Windows unlocks only a range exactly as it was locked, not a part of it, so the record is also
// matched on both offset and length.
bool DiskFile::Unlock(uint64_t offset, uint64_t length) {
  if (handle_ == kNoHandle) return FailText("File not open");
  if (!UnlockFile(H(handle_), static_cast<DWORD>(offset), static_cast<DWORD>(offset >> 32), static_cast<DWORD>(length),
                  static_cast<DWORD>(length >> 32)))
    return FailSystem(GetLastError());
  for (int32_t i = 0; i < locks_.Count(); ++i) {
    if (locks_[i].offset == offset && locks_[i].length == length) {
      locks_.Remove(i);
      break;
    }
  }
  return true;
}

bool DiskFile::SetTimes(const FileStamp* creation, const FileStamp* lastWrite, StampZone zone) {
  if (handle_ == kNoHandle) return FailText("File not open");
  FILETIME created{}, written{};
  const bool haveCreation = creation && StampToFileTime(*creation, zone, created);
  const bool haveWrite = lastWrite && StampToFileTime(*lastWrite, zone, written);
  // Both stamps are converted before either is applied, so one bad stamp leaves the file's times
  // untouched. A null pointer means that time stays as it is.
  if ((creation && !haveCreation) || (lastWrite && !haveWrite)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FailSystem(ERROR_INVALID_PARAMETER);
  }
  if (!SetFileTime(H(handle_), haveCreation ? &created : nullptr, nullptr, haveWrite ? &written : nullptr))
    return FailSystem(GetLastError());
  // Remembered because the write-back in Close would otherwise move the last write time. Each time
  // has its own flag, so a later call that sets only one keeps the other.
  times_.any = true;
  if (haveCreation) {
    times_.hasCreation = true;
    times_.creation = (uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime;
  }
  if (haveWrite) {
    times_.hasLastWrite = true;
    times_.lastWrite = (uint64_t(written.dwHighDateTime) << 32) | written.dwLowDateTime;
  }
  return true;
}

// Needs read and write access. It compares the last character: "ab" in 8-bit text reads 'b' and
// gains CR LF, while a lone CR or LF already counts as a line break. An empty file stays empty.
bool DiskFile::EnsureEndsWithLineBreak(LineBreakText kind) {
  int64_t size = Size();
  if (size < 0) return false;
  if (size == 0) return true;
  const bool wide = kind != LineBreakText::k8Bit;
  if (wide && size < 2) return true;
  unsigned char last[2] = {0, 0};
  int32_t unitSize = wide ? 2 : 1;
  if (!Seek(size - unitSize, SeekFrom::kStart) || !Read(last, unitSize)) return false;
  unsigned unit = last[0];
  // Joins the two bytes by the file's byte order: 0D 00 in UTF-16LE and 00 0D in UTF-16BE both
  // give 0x000D.
  if (kind == LineBreakText::kUtf16LE) unit = last[0] | (last[1] << 8);
  if (kind == LineBreakText::kUtf16BE) unit = (last[0] << 8) | last[1];
  if (unit == '\r' || unit == '\n') return Seek(0, SeekFrom::kEnd);
  // The file holds nothing but a byte order mark, so it counts as empty.
  if (wide && size == 2 && unit == 0xFEFF) return Seek(0, SeekFrom::kEnd);
  if (!Seek(0, SeekFrom::kEnd)) return false;
  switch (kind) {
    case LineBreakText::k8Bit:
      return Write("\r\n", 2);
    case LineBreakText::kUtf16LE:
      // The text contains zero bytes, so its length has to be given: two UTF-16 units, four bytes.
      return Write("\r\0\n\0", 4);
    case LineBreakText::kUtf16BE:
      return Write("\0\r\0\n", 4);
  }
  return false;
}

// The view is made once and belongs to this object; the pointer is valid until Close. Windows
// cannot map a file of length 0, so an empty file gives null with a system error text.
const void* DiskFile::MapView() {
  if (view_) return view_;
  if (handle_ == kNoHandle) return FailText("File not open"), nullptr;
  HANDLE mapping = CreateFileMappingW(H(handle_), nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (!mapping) return FailSystem(GetLastError()), nullptr;
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  if (!view) {
    // Saved first, because CloseHandle may change the last error.
    DWORD error = GetLastError();
    CloseHandle(mapping);
    return FailSystem(error), nullptr;
  }
  mapping_ = mapping;
  view_ = view;
  return view_;
}

}  // namespace tv
