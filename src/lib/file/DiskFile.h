// DiskFile: an open file with a numbered opening result and worded failures.
//
// A DiskFile is closed, open on a system handle, or open in memory (loaded
// whole, or opened with an empty name in memory mode). Reads and writes of an
// in-memory file work on its buffer; a modified buffer is written back when a
// file that has a handle is closed. Closing releases everything and leaves the
// object ready for the next Open. Windows only (DiskFile_win.cpp).
#pragma once

#include <cstdint>

#include "lib/date/FileStamp.h"
#include "lib/file/FileError.h"
#include "lib/text/String.h"
#include "lib/text/Vector.h"

namespace tv {

// Opening flags.
namespace open {
inline constexpr uint32_t kOpenOrCreate = 0x0;
inline constexpr uint32_t kExistingOnly = 0x1;
inline constexpr uint32_t kCreateNewOnly = 0x2;
inline constexpr uint32_t kCreateOrTruncate = 0x3;
inline constexpr uint32_t kDispositionMask = 0x3;
inline constexpr uint32_t kWriteOnly = 0x8;     // no read access
inline constexpr uint32_t kReadOnly = 0x10;     // no write access
inline constexpr uint32_t kRequired = 0x20;     // a failure is a fatal exit
inline constexpr uint32_t kRetryOnce = 0x40;    // after the first failure wait 150 ms and retry
inline constexpr uint32_t kLoadWhole = 0x80;    // read the whole file into the buffer
inline constexpr uint32_t kShareRead = 0x100;   // others may read (and write, if we only read)
inline constexpr uint32_t kShareWrite = 0x200;  // others may write (and read, if we only write)
inline constexpr uint32_t kSeekToEnd = 0x400;
inline constexpr uint32_t kTestOnly = 0x800;      // close again right after opening
inline constexpr uint32_t kNoLockRetry = 0x1000;  // report a locked file at once
inline constexpr uint32_t kWidePath = 0x2000;     // the path is UTF-16
// The temporary-file choices (top three bits); each creates or truncates.
inline constexpr uint32_t kTempChoiceMask = 0xE0000000;
inline constexpr uint32_t kTempInTempDir = 0x20000000;        // path ignored
inline constexpr uint32_t kTempInGivenDir = 0x40000000;       // path is a directory
inline constexpr uint32_t kNameInTempDir = 0x60000000;        // path is a name
inline constexpr uint32_t kTempBesideGiven = 0x80000000;      // in the directory part of path
inline constexpr uint32_t kUniqueWithExtension = 0xA0000000;  // path is an extension
}  // namespace open

// The system's attribute/flag words most used for creation.
inline constexpr uint32_t kAttributeNormal = 0x80;               // FILE_ATTRIBUTE_NORMAL
inline constexpr uint32_t kAttributeSequentialScan = 0x8000000;  // FILE_FLAG_SEQUENTIAL_SCAN

enum class SeekFrom { kStart, kCurrent, kEnd };
enum class LineBreakText { k8Bit, kUtf16LE, kUtf16BE };
// How a FileStamp is read when file times are set from it.
enum class StampZone { kUtc, kLocal };

struct LockedRange {
  uint64_t offset = 0;
  uint64_t length = 0;
};

class DiskFile {
 public:
  DiskFile() = default;
  ~DiskFile();
  DiskFile(const DiskFile&) = delete;
  DiskFile& operator=(const DiskFile&) = delete;

  // Opens an 8-bit path (ANSI, or UTF-8 behind the '|' marker; UTF-16 when
  // flags hold kWidePath, in which case path is a WChar text). Returns the
  // file error code and keeps its text as the last error text.
  int Open(const char* path, uint32_t flags, uint32_t attributes = kAttributeNormal);
  int Open(const String& path, uint32_t flags, uint32_t attributes = kAttributeNormal) {
    return Open(path.c_str(), flags, attributes);
  }
  int OpenW(const WChar* path, uint32_t flags, uint32_t attributes = kAttributeNormal);
  // An in-memory file without a name (the installation log): reads and
  // writes work on the buffer and nothing reaches the disk.
  void OpenInMemory();
  // Releases the mapping, writes back a modified buffer, unlocks every
  // locked range and closes the handle. False when the write-back failed.
  bool Close();

  bool IsOpen() const { return handle_ != kNoHandle || inMemory_; }
  bool InMemory() const { return inMemory_; }
  bool MayRead() const { return mayRead_; }
  bool MayWrite() const { return mayWrite_; }
  const String& Name() const { return name_; }
  const String& WideName() const { return wideName_; }  // UTF-16 family
  const String& LastErrorText() const { return lastError_; }
  // The in-memory content (only meaningful when InMemory()).
  const String& Buffer() const { return buffer_; }
  // The system handle (a HANDLE), or null when closed or in memory.
  void* Handle() const { return handle_ == kNoHandle ? nullptr : handle_; }
  // Number of create-file calls the last Open made (retries included).
  int OpenAttempts() const { return openAttempts_; }
  // Flush after every write (for logs that must survive a crash).
  void SetFlushAfterWrite(bool on) { flushAfterWrite_ = on; }

  // Exactly n bytes; false with the text set on failure or a short read.
  bool Read(void* buffer, int32_t n);
  // Up to n bytes; the number read (0 on failure).
  int32_t ReadUpTo(void* buffer, int32_t n);
  // All n bytes, issued in pieces of at most 1 MiB.
  bool Write(const void* data, int32_t n);
  bool Write(const String& data) { return Write(data.RawData(), data.Length()); }

  bool Seek(int64_t offset, SeekFrom from = SeekFrom::kStart);
  int64_t Position() const;
  int64_t Size() const;
  // Cuts the file at the current position.
  bool Truncate();
  bool Flush();
  bool Lock(uint64_t offset, uint64_t length);
  bool Unlock(uint64_t offset, uint64_t length);

  // Sets the creation and last-write times; a null stamp leaves that time.
  bool SetTimes(const FileStamp* creation, const FileStamp* lastWrite, StampZone zone = StampZone::kLocal);
  // Appends CR LF unless the file is empty or already ends with CR or LF
  // (in UTF-16, a file holding only the byte-order mark is left alone too).
  bool EnsureEndsWithLineBreak(LineBreakText kind);

  // Maps the whole file for reading; the view lives until Close.
  const void* MapView();

 private:
  static inline void* const kNoHandle = reinterpret_cast<void*>(static_cast<intptr_t>(-1));

  int OpenWide(const String& widePath, uint32_t flags, uint32_t attributes);
  int Fail(int code, uint32_t flags);
  bool FailText(const char* text);
  bool FailSystem(uint32_t error);
  bool LoadWhole();
  bool WriteHandle(const void* data, int32_t n);
  void Reset();

  void* handle_ = kNoHandle;
  void* mapping_ = nullptr;
  void* view_ = nullptr;
  String name_;
  String wideName_;
  String lastError_;
  String buffer_;
  int64_t bufferPos_ = 0;
  bool inMemory_ = false;
  bool bufferModified_ = false;
  bool mayRead_ = false;
  bool mayWrite_ = false;
  bool flushAfterWrite_ = false;
  int openAttempts_ = 0;
  Vector<LockedRange> locks_;
  // The times SetTimes gave, as system file times (100 ns units).
  struct SetTimesRecord {
    bool any = false;
    bool hasCreation = false;
    bool hasLastWrite = false;
    uint64_t creation = 0;
    uint64_t lastWrite = 0;
  };
  SetTimesRecord times_;
};

}  // namespace tv
