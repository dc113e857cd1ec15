// Working-buffer accounting for the archive reader. The reader promises to hold
// no more than about one decompressed block plus the record being installed;
// every buffer it owns allocates through a MeteredAllocator, so the promise can
// be measured. The peak includes the moment a growing buffer holds its old and
// its new storage together.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace tv {

class WorkingMemory {
 public:
  void Acquire(size_t bytes) {
    current_ += bytes;
    peak_ = std::max(peak_, current_);
  }
  void Release(size_t bytes) { current_ -= std::min(bytes, current_); }
  size_t Current() const { return current_; }
  size_t Peak() const { return peak_; }

 private:
  size_t current_ = 0;
  size_t peak_ = 0;
};

// Counts its allocations in a WorkingMemory (none when the meter is null).
// Elements are default-initialised, so sizing a byte buffer before inflating
// into it does not clear it first.
template <class T>
class MeteredAllocator {
 public:
  using value_type = T;

  explicit MeteredAllocator(WorkingMemory* meter = nullptr) noexcept : meter_(meter) {}
  template <class U>
  MeteredAllocator(const MeteredAllocator<U>& other) noexcept : meter_(other.Meter()) {}

  T* allocate(size_t n) {
    T* p = std::allocator<T>().allocate(n);
    if (meter_ != nullptr) meter_->Acquire(n * sizeof(T));
    return p;
  }
  void deallocate(T* p, size_t n) noexcept {
    std::allocator<T>().deallocate(p, n);
    if (meter_ != nullptr) meter_->Release(n * sizeof(T));
  }
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }

  WorkingMemory* Meter() const noexcept { return meter_; }
  friend bool operator==(const MeteredAllocator& a, const MeteredAllocator& b) noexcept {
    return a.meter_ == b.meter_;
  }

 private:
  WorkingMemory* meter_;
};

using WorkBytes = std::vector<uint8_t, MeteredAllocator<uint8_t>>;

// Gives a buffer's storage back (clear() alone keeps it).
inline void ReleaseStorage(WorkBytes& bytes) { WorkBytes(bytes.get_allocator()).swap(bytes); }

}  // namespace tv
