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
}  // namespace owned

using OwnedProcess = Owned<owned::NullHandle>;  // also threads
using OwnedToken = Owned<owned::NullHandle>;
using OwnedModule = Owned<owned::Module>;

}  // namespace tv
