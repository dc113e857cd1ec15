// The numbered result of opening a file, with its fixed message table.
#pragma once

namespace tv {

// Values are stored in logs and compared by callers; never renumber them.
enum FileError : int {
  kFileOk = 0,
  kFileUnknown = 1,
  kFileInvalidName = 2,
  kFileNotFound = 3,
  kFileDirectoryMissing = 4,
  kFileLocked = 5,
  kFileReadFailed = 6,
  kFileWriteFailed = 7,
  kFileTooManyOpen = 8,
  kFileInvalidParameter = 9,
  kFileExists = 10,
  kFileTooManyIndexed = 11,
  kFileAccessDenied = 12,
  kFileReadOnly = 13,
  kFileCorrupted = 14,
  kFileDeleteFailed = 15,
  kFileTooLarge = 16,
  kFileAborted = 17,
  kFileCreateDirectoryFailed = 18,
  kFileBadNetworkPath = 19,
  kFileDeviceNotReady = 20,
  kFileNoDrive = 21,
};

// The text of a code; every code outside the table reads as code 1.
const char* FileErrorText(int code);
// The same text in UTF-16 (the texts are ASCII, so every code page agrees).
const wchar_t* FileErrorTextWide(int code);

}  // namespace tv
