// How system failures become the file layer's results.
//
// Portable: the mapping works on the numeric system error codes, so its table
// is checked on the build host as well.
#pragma once

#include <cstdint>

namespace tv {

// System error codes the file layer reacts to (their Windows values).
namespace syserr {
inline constexpr uint32_t kFileNotFound = 2;
inline constexpr uint32_t kPathNotFound = 3;
inline constexpr uint32_t kTooManyOpenFiles = 4;
inline constexpr uint32_t kAccessDenied = 5;
inline constexpr uint32_t kInvalidDrive = 15;
inline constexpr uint32_t kNotReady = 21;
inline constexpr uint32_t kSharingViolation = 32;
inline constexpr uint32_t kLockViolation = 33;
inline constexpr uint32_t kRemoteNotListed = 51;
inline constexpr uint32_t kBadNetPath = 53;
inline constexpr uint32_t kNetNameDeleted = 64;
inline constexpr uint32_t kNetworkAccessDenied = 65;
inline constexpr uint32_t kBadNetName = 67;
inline constexpr uint32_t kFileExists = 80;
inline constexpr uint32_t kInvalidParameter = 87;
inline constexpr uint32_t kInvalidName = 123;
inline constexpr uint32_t kDirNotEmpty = 145;
inline constexpr uint32_t kBadPathName = 161;
inline constexpr uint32_t kBusy = 170;
inline constexpr uint32_t kAlreadyExists = 183;
inline constexpr uint32_t kDirectory = 267;  // the directory name is invalid
inline constexpr uint32_t kNoNetOrBadPath = 1203;
inline constexpr uint32_t kNoNetwork = 1222;
inline constexpr uint32_t kRequestAborted = 1235;
}  // namespace syserr

// What the opener knows beyond the system error.
struct OpenFailureFacts {
  bool pathHasMissingDrive = false;       // "X:..." where drive X does not exist
  bool writeAskedOnReadOnlyFile = false;  // write access asked, target is read-only
};

// The file error code for a failed opening.
int FileErrorFromSystemError(uint32_t systemError, const OpenFailureFacts& facts);

// A missing file or path: the expected miss that callers test for and
// that is never worth logging.
inline bool IsMissing(uint32_t systemError) {
  return systemError == syserr::kFileNotFound || systemError == syserr::kPathNotFound;
}

}  // namespace tv
