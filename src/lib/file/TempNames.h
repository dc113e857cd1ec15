// Temporary files: new empty files with the "KDT" prefix, made by the system's
// temporary-name function. Windows only (TempNames_win.cpp).
#pragma once

#include "lib/text/String.h"

namespace tv {

// The system's temporary path without its trailing backslash, or "c:\temp"
// when the system gives none. UTF-16 family.
String TempDirectoryW();
String TempDirectory();  // 8-bit path form

// Creates a new empty temporary file in `directory` (null or empty: the
// temporary directory). When that fails in the given directory the temporary
// directory is used instead, unless allowFallback is false (then the result
// is empty). With an extension the file is moved to the same name with that
// extension; after 100 failed moves the last created name (without the
// extension) is the result. Empty on failure, the system error kept.
String MakeTempFileW(const WChar* directory, const WChar* extension = nullptr, bool allowFallback = true);
String MakeTempFile(const char* directory, const char* extension = nullptr, bool allowFallback = true);

// A new empty file in the temporary directory with a unique name and the
// given extension: up to 500 attempts, empty when all fail.
String MakeUniqueTempFileW(const WChar* extension);
String MakeUniqueTempFile(const char* extension);

// A new, empty folder inside the temporary directory, named `prefix` and a
// number, created by this call: one that already existed may have been put
// there by someone else, so it is never taken. UTF-16; empty when none could
// be created.
String CreatePrivateTempFolderW(const wchar_t* prefix);

}  // namespace tv
