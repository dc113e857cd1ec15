// Directories: existence, creation with parents, removal, trees, the current
// directory. 8-bit and UTF-16 (W) path forms. Windows only.
#pragma once

#include <cstdint>

#include "lib/text/Array.h"
#include "lib/text/String.h"

namespace tv {

// True when the process can enter it (the previous current directory is
// restored at once), or when entering fails with access denied.
bool DirectoryExistsW(const WChar* path);
bool DirectoryExists(const char* path);

// Creates the directory and every missing parent, each once. An empty path
// fails with 267; an existing directory is success. The result is whether the
// directory exists afterwards; the creation's system error is kept. With
// created, every folder this call made is appended to it, outermost first
// (UTF-16 for the W form, the 8-bit path form for the other), so that a run
// can take away again exactly what it made.
bool CreateDirectoryTreeW(const WChar* path, Array* created = nullptr);
bool CreateDirectoryTree(const char* path, Array* created = nullptr);

// Removes one directory. Fewer than three characters or a drive root fail
// with 161. Unless keepShellFiles, a directory holding nothing but
// "thumbs.db" and "desktop.ini" counts as empty: those two are deleted first.
bool RemoveOneDirectoryW(const WChar* path, bool keepShellFiles = false);
bool RemoveOneDirectory(const char* path, bool keepShellFiles = false);

// Removes a directory and everything in it (files with deleteOptions, as for
// DeleteFileWithOptions). Refused for the Windows, system, Program Files and
// user-profiles folders and anything holding one of them.
inline constexpr uint32_t kTreePumpMessages = 0x400;  // keep window messages flowing while waiting
bool RemoveDirectoryTreeW(const WChar* path, uint32_t deleteOptions = 0, uint32_t treeOptions = 0);
bool RemoveDirectoryTree(const char* path, uint32_t deleteOptions = 0, uint32_t treeOptions = 0);

// The current directory (UTF-16 family / 8-bit path form) and setting it.
String CurrentDirectoryW();
String CurrentDirectory();
bool SetCurrentDirectoryTo(const char* path);
bool SetCurrentDirectoryToW(const WChar* path);

// Long and short forms of a path: the path unchanged when the system fails.
String LongPathW(const WChar* path);
String ShortPathW(const WChar* path);
String LongPath(const char* path);
String ShortPath(const char* path);

// Resolves a relative path against base (null: the current directory).
bool MakeAbsolutePath(const char* path, const char* base, String& out);

}  // namespace tv
