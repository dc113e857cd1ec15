// Copying, moving and deleting files with their option bits. Each reports
// true or false and leaves the system's last error set. Windows only.
#pragma once

#include <cstdint>

#include "lib/text/String.h"

namespace tv {

namespace copyopt {
inline constexpr uint32_t kFailIfExists = 0x1;
inline constexpr uint32_t kCreateTargetDir = 0x2;
inline constexpr uint32_t kRetry = 0x4;           // up to 10 attempts, 100 ms apart
inline constexpr uint32_t kTargetIsDir = 0x20;    // the source's file name is appended
inline constexpr uint32_t kNumberedName = 0x40;   // "a(2).txt" while the target name is taken
inline constexpr uint32_t kKeepNonEmpty = 0x100;  // false when the target exists with data
}  // namespace copyopt

namespace moveopt {
inline constexpr uint32_t kTargetMustExist = 0x1;
inline constexpr uint32_t kRefuseExisting = 0x2;  // error 80
inline constexpr uint32_t kCreateTargetDir = 0x4;
inline constexpr uint32_t kAtRestart = 0x8;        // success with error 170
inline constexpr uint32_t kRefuseReadOnly = 0x40;  // error 5
inline constexpr uint32_t kTargetIsDir = 0x80;
inline constexpr uint32_t kRelativeToSource = 0x200;
}  // namespace moveopt

namespace deleteopt {
inline constexpr uint32_t kKeepReadOnly = 0x1;  // do not clear the attribute first
inline constexpr uint32_t kAtRestart = 0x2;
inline constexpr uint32_t kRestartOnFailure = 0x10;  // other than a missing file or path
inline constexpr uint32_t kRecycle = 0x80;
inline constexpr uint32_t kKeepNonEmpty = 0x100;  // false when the file holds data
inline constexpr uint32_t kMissingIsSuccess = 0x800;
}  // namespace deleteopt

bool CopyFileWithOptionsW(const WChar* source, const WChar* target, uint32_t options);
bool CopyFileWithOptions(const char* source, const char* target, uint32_t options);
bool MoveFileWithOptionsW(const WChar* source, const WChar* target, uint32_t options);
bool MoveFileWithOptions(const char* source, const char* target, uint32_t options);
bool DeleteFileWithOptionsW(const WChar* path, uint32_t options);
bool DeleteFileWithOptions(const char* path, uint32_t options);

}  // namespace tv
