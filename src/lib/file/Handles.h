// Move-only owners of the system handles the file layer opens. Windows only.
//
// Each owner knows its own invalid value: CreateFileW and FindFirstFileW fail
// with INVALID_HANDLE_VALUE, CreateFileMappingW with NULL.
#pragma once

#ifndef _WIN32
#error "lib/file/Handles.h is for the Windows build only"
#endif

#include <windows.h>

namespace tv {

template <class Traits>
class UniqueHandle {
 public:
  using Value = typename Traits::Value;
  UniqueHandle() = default;
  explicit UniqueHandle(Value value) : value_(value) {}
  ~UniqueHandle() { reset(); }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : value_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  Value get() const { return value_; }
  explicit operator bool() const { return value_ != Traits::Invalid(); }
  Value release() {
    Value value = value_;
    value_ = Traits::Invalid();
    return value;
  }
  // Closing keeps the caller's last error: owners are reset on failure paths
  // whose error is still to be reported.
  void reset(Value value = Traits::Invalid()) {
    if (value_ != Traits::Invalid()) {
      DWORD error = GetLastError();
      Traits::Close(value_);
      SetLastError(error);
    }
    value_ = value;
  }

 private:
  Value value_ = Traits::Invalid();
};

struct FileHandleTraits {
  using Value = HANDLE;
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
struct FindHandleTraits {
  using Value = HANDLE;
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { FindClose(h); }
};
struct KernelHandleTraits {
  using Value = HANDLE;
  static HANDLE Invalid() { return nullptr; }
  static void Close(HANDLE h) { CloseHandle(h); }
};
struct MappedViewTraits {
  using Value = void*;
  static void* Invalid() { return nullptr; }
  static void Close(void* view) { UnmapViewOfFile(view); }
};

using FileHandle = UniqueHandle<FileHandleTraits>;      // CreateFileW
using FindHandle = UniqueHandle<FindHandleTraits>;      // FindFirstFileW
using KernelHandle = UniqueHandle<KernelHandleTraits>;  // CreateFileMappingW, processes, events
using MappedView = UniqueHandle<MappedViewTraits>;      // MapViewOfFile

}  // namespace tv
