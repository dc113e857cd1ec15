/*
 * Turns a file error number into a fixed message, in 8-bit or UTF-16 text. One macro list is
 * expanded into two constant tables, and both lookups pass the code through the same range check
 * before indexing.
 */
#include "lib/file/FileError.h"

namespace tv {
namespace {

// The position in this list is the error code, starting at 0, so a text must not be moved. A new
// one goes at the end, together with a new last value in FileError.
#define TV_FILE_ERROR_TEXTS(X)                                        \
  X("Success.")                                                       \
  X("An unknown error occurred.")                                     \
  X("The filename is invalid.")                                       \
  X("The file was not found.")                                        \
  X("The directory does not exist.")                                  \
  X("The file is locked by another application.")                     \
  X("Failed to read the file into memory.")                           \
  X("Failed to write data to the file.")                              \
  X("Too many files are already open.")                               \
  X("An invalid parameter was used.")                                 \
  X("The file already exists.")                                       \
  X("Too many indexed files exist.")                                  \
  X("Access denied.")                                                 \
  X("The file's Read-Only attribute is set.")                         \
  X("The file's contents are corrupted.")                             \
  X("Deletion failed.")                                               \
  X("The file is too large to load into memory.")                     \
  X("Aborted by the user.")                                           \
  X("Failed to create the directory.")                                \
  X("The network path is not valid.")                                 \
  X("The device is not ready (usually because no disk is inserted).") \
  X("The drive does not exist.")

#define TV_NARROW(text) text,
// The empty wide literal joins with the text after it, which makes the whole literal wide.
#define TV_WIDE(text) L"" text,
constexpr const char* kTexts[] = {TV_FILE_ERROR_TEXTS(TV_NARROW)};
constexpr const wchar_t* kWideTexts[] = {TV_FILE_ERROR_TEXTS(TV_WIDE)};
#undef TV_NARROW
#undef TV_WIDE
#undef TV_FILE_ERROR_TEXTS

// The last code is 21, so 22 texts are required. The wide table comes from the same list and has
// the same length. A missing text stops the build, but two swapped ones would not.
static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == kFileNoDrive + 1);

// Keeps the index inside the tables: -1 and 22 both become 1, the unknown error.
int Clamp(int code) { return code >= 0 && code <= kFileNoDrive ? code : kFileUnknown; }

}  // namespace

// The result is never null and points to constant text that callers must not free.
const char* FileErrorText(int code) { return kTexts[Clamp(code)]; }
const wchar_t* FileErrorTextWide(int code) { return kWideTexts[Clamp(code)]; }

}  // namespace tv
