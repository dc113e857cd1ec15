/*
 * Translates Windows error codes into the file layer's codes with a single switch, using the
 * opener's facts where one system code has several causes. It asks the system nothing, so the
 * caller must gather those facts beforehand.
 */
#include "lib/file/SystemErrors.h"

#include "lib/file/FileError.h"

namespace tv {

int FileErrorFromSystemError(uint32_t systemError, const OpenFailureFacts& facts) {
  switch (systemError) {
    case 0:
      return FileError::kFileOk;
    case syserr::kFileNotFound:
      return FileError::kFileNotFound;
    case syserr::kPathNotFound:
      // Error 3 for "X:\a\b.txt" gives kFileNoDrive if the caller found that drive X does not
      // exist, and otherwise means a missing folder.
      return facts.pathHasMissingDrive ? FileError::kFileNoDrive : FileError::kFileDirectoryMissing;
    case syserr::kInvalidDrive:
      return FileError::kFileNoDrive;
    case syserr::kTooManyOpenFiles:
      return FileError::kFileTooManyOpen;
    case syserr::kAccessDenied:
      // The system says only "access denied"; a read-only target is the usual reason.
      return facts.writeAskedOnReadOnlyFile ? FileError::kFileReadOnly : FileError::kFileAccessDenied;
    case syserr::kNotReady:
      return FileError::kFileDeviceNotReady;
    case syserr::kSharingViolation:
      return FileError::kFileLocked;
    case syserr::kRemoteNotListed:
    case syserr::kBadNetPath:
    case syserr::kNetNameDeleted:
    case syserr::kNetworkAccessDenied:
    case syserr::kBadNetName:
    case syserr::kNoNetOrBadPath:
      return FileError::kFileBadNetworkPath;
    case syserr::kFileExists:
    case syserr::kAlreadyExists:
      return FileError::kFileExists;
    case syserr::kInvalidParameter:
      return FileError::kFileInvalidParameter;
    case syserr::kInvalidName:
      return FileError::kFileInvalidName;
    default:
      // Codes without a case, kBusy (170) among them, become unknown; a caller that needs to tell
      // them apart must keep the system error itself.
      return FileError::kFileUnknown;
  }
}

}  // namespace tv
