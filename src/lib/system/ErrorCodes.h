// System error codes that the registry and system layers set or react to
// (their Windows values, usable on the build host too).
#pragma once

#include <cstdint>

namespace tv::sys {

inline constexpr uint32_t kInvalidHandle = 6;
inline constexpr uint32_t kAccessDenied = 5;
inline constexpr uint32_t kFileNotFound = 2;
inline constexpr uint32_t kInvalidPassword = 86;
inline constexpr uint32_t kInvalidParameter = 87;
inline constexpr uint32_t kCallNotImplemented = 120;
inline constexpr uint32_t kInvalidName = 123;
inline constexpr uint32_t kBadPathName = 161;
inline constexpr uint32_t kMoreData = 234;
inline constexpr uint32_t kNoMoreItems = 259;
// Set when a step caught a crash inside itself.
inline constexpr uint32_t kCrashInStep = 1124;

}  // namespace tv::sys
