// The owners of the system handles the file layer opens. Windows only.
//
// Each owner knows its own invalid value: CreateFileW and FindFirstFileW fail
// with INVALID_HANDLE_VALUE, CreateFileMappingW with NULL.
#pragma once

#ifndef _WIN32
#error "lib/file/Handles.h is for the Windows build only"
#endif

#include <windows.h>

#include "lib/system/Owned.h"

namespace tv {

namespace owned {
struct FileHandle {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { CloseHandle(handle); }
};
struct FindHandle {
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle handle) { FindClose(handle); }
};
struct MappedView {
  using Handle = void*;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle view) { UnmapViewOfFile(view); }
};
}  // namespace owned

using FileHandle = Owned<owned::FileHandle>;      // CreateFileW
using SnapshotHandle = Owned<owned::FileHandle>;  // CreateToolhelp32Snapshot
using FindHandle = Owned<owned::FindHandle>;      // FindFirstFileW
using KernelHandle = Owned<owned::NullHandle>;    // CreateFileMappingW, processes, events
using MappedView = Owned<owned::MappedView>;      // MapViewOfFile

}  // namespace tv
