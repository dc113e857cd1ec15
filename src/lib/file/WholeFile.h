// Whole-file operations: load, save, exists, compare, append text, attributes.
// Each has an 8-bit path form and a UTF-16 (W) form. Windows only.
#pragma once

#include <cstdint>

#include "lib/file/DiskFile.h"
#include "lib/text/String.h"

namespace tv {

// Reads the whole file into out (file error code). 2 GiB or more, or a failed
// allocation, gives 16; a failed read 6; on failure out is emptied.
int ReadWholeFile(const char* path, String& out);
int ReadWholeFileW(const WChar* path, String& out);
// Creates or truncates the file and writes the bytes (file error code). An
// empty path gives 2, a failed write 7; zero bytes make an empty file.
int WriteWholeFile(const char* path, const void* data, int32_t length);
int WriteWholeFileW(const WChar* path, const void* data, int32_t length);

// Opening results 0, 5 (locked) and 12 (access denied) all mean it exists.
bool FileExists(const char* path);
bool FileExistsW(const WChar* path);
// The file holds exactly these bytes (compared in 4,096-byte blocks).
bool SameContent(const char* path, const void* data, int32_t length);
bool SameContentW(const WChar* path, const void* data, int32_t length);
// Equal paths as text, or both open and on the same volume with one index.
bool SameFile(const char* a, const char* b);
bool SameFileW(const WChar* a, const WChar* b);

// Appending text (logs and text files).
struct AppendTextOptions {
  bool existingOnly = false;  // do not create the file
  bool failAtOnce = false;    // no retry loop while the file is locked or a write fails
  bool fixLineBreak = false;  // make the new text start on a line of its own
  LineBreakText lineBreak = LineBreakText::k8Bit;
  int64_t sizeLimit = -1;        // when the file is larger, nothing is written (and true reported)
  const char* header = nullptr;  // terminated bytes written first into an empty file (a byte-order mark)
};
inline constexpr int kAppendLockAttempts = 100;
inline constexpr uint32_t kAppendLockDelayMs = 10;

bool AppendText(const char* path, const void* text, int32_t length, const AppendTextOptions& options = {});
bool AppendTextW(const WChar* path, const void* text, int32_t length, const AppendTextOptions& options = {});

// Attributes: all bits set when the path is empty or missing.
inline constexpr uint32_t kNoAttributes = 0xFFFFFFFF;
uint32_t FileAttributesOf(const char* path);
uint32_t FileAttributesOfW(const WChar* path);
// new = (value AND mask) OR (old AND NOT mask); the system is called only when
// that differs from the old value.
inline uint32_t AttributesUnderMask(uint32_t old, uint32_t value, uint32_t mask) {
  return (value & mask) | (old & ~mask);
}
bool SetFileAttributesMasked(const char* path, uint32_t value, uint32_t mask);
bool SetFileAttributesMaskedW(const WChar* path, uint32_t value, uint32_t mask);
bool FileIsReadOnly(const char* path);
bool FileIsReadOnlyW(const WChar* path);

}  // namespace tv
