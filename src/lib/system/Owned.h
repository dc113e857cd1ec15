// Move-only owners of system handles, one per close function, with the
// invalid value part of the type.
#pragma once

#include <windows.h>

#include <utility>

namespace tv {

template <class Traits>
class Owned {
 public:
  using Handle = typename Traits::Handle;

  Owned() = default;
  explicit Owned(Handle handle) : handle_(handle) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : handle_(other.Release()) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~Owned() { Reset(); }

  Handle Get() const { return handle_; }
  bool Valid() const { return handle_ != Traits::Invalid(); }
  explicit operator bool() const { return Valid(); }

  // Hands the handle over; the owner is then empty.
  Handle Release() { return std::exchange(handle_, Traits::Invalid()); }
  // Closing keeps the caller's last error: owners are reset on failure paths
  // whose error is still to be reported.
  void Reset(Handle handle = Traits::Invalid()) {
    Handle old = std::exchange(handle_, handle);
    if (old != Traits::Invalid()) {
      DWORD error = GetLastError();
      Traits::Close(old);
      SetLastError(error);
    }
  }
  // For functions that fill in a handle: the old one is closed first.
  Handle* Put() {
    Reset();
    return &handle_;
  }

 private:
  Handle handle_ = Traits::Invalid();
};

namespace owned {
// A kernel handle whose invalid value is null: processes, threads, tokens.
struct NullHandle {
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { CloseHandle(handle); }
};
struct Module {
  using Handle = HMODULE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { FreeLibrary(handle); }
};
// A pen, brush, font or bitmap of our own; it must not be selected into a
// device context when it goes.
template <class GdiHandle>
struct GdiObject {
  using Handle = GdiHandle;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle handle) { DeleteObject(handle); }
};
// A memory device context (CreateCompatibleDC) of our own.
struct MemoryDc {
  using Handle = HDC;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle dc) { DeleteDC(dc); }
};
// Memory the system allocated for the caller with LocalAlloc: formatted
// messages, security descriptors, access lists.
template <class Pointer>
struct LocalMemory {
  using Handle = Pointer;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle block) { LocalFree(block); }
};
}  // namespace owned

using OwnedProcess = Owned<owned::NullHandle>;  // also threads
using OwnedToken = Owned<owned::NullHandle>;
using OwnedModule = Owned<owned::Module>;
template <class GdiHandle>
using OwnedGdiObject = Owned<owned::GdiObject<GdiHandle>>;
using OwnedMemoryDc = Owned<owned::MemoryDc>;
template <class Pointer>
using OwnedLocal = Owned<owned::LocalMemory<Pointer>>;

// A window's device context (GetDC) for a scope; released with the window it
// came from.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// An object selected into a device context for a scope; the earlier one is
// selected back at its end, before the object's own owner deletes it.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(object ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (previous_) SelectObject(dc_, previous_);
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

}  // namespace tv
