// Working buffers of the archive reader. The reader promises to hold no more
// than about one decompressed block plus the record being installed; each of
// its buffers reports its storage to one WorkingMemory, so the promise can be
// measured. The peak includes the moment a growing buffer holds its old and
// its new storage together.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace tv {

// The reader's worker inflates the next block into a buffer of the same meter
// while the installing thread uses the current one: the counts are atomic.
class WorkingMemory {
 public:
  void Acquire(size_t bytes) {
    const size_t now = current_.fetch_add(bytes) + bytes;
    size_t peak = peak_.load();
    while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
    }
  }
  void Release(size_t bytes) {
    size_t now = current_.load();
    while (!current_.compare_exchange_weak(now, now - std::min(bytes, now))) {
    }
  }
  size_t Current() const { return current_.load(); }
  size_t Peak() const { return peak_.load(); }

 private:
  std::atomic<size_t> current_{0};
  std::atomic<size_t> peak_{0};
};

// A byte buffer whose capacity changes only when asked (Reserve) or when a
// Resize or Append needs more, and then to exactly what is needed: callers
// choose how it grows. New bytes are not cleared.
class WorkBuffer {
 public:
  explicit WorkBuffer(WorkingMemory* meter = nullptr) : meter_(meter) {}
  ~WorkBuffer() { Release(); }
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;

  uint8_t* Data() { return bytes_.get(); }
  const uint8_t* Data() const { return bytes_.get(); }
  size_t Size() const { return size_; }
  size_t Capacity() const { return capacity_; }
  bool Empty() const { return size_ == 0; }

  void Reserve(size_t capacity) {
    if (capacity <= capacity_) return;
    std::unique_ptr<uint8_t[]> grown(new uint8_t[capacity]);
    if (meter_ != nullptr) meter_->Acquire(capacity);
    if (size_ > 0) std::memcpy(grown.get(), bytes_.get(), size_);
    Free();
    bytes_ = std::move(grown);
    capacity_ = capacity;
  }
  void Resize(size_t size) {
    Reserve(size);
    size_ = size;
  }
  void Assign(const uint8_t* data, size_t size) {
    size_ = 0;
    Append(data, size);
  }
  void Append(const uint8_t* data, size_t size) {
    if (size == 0) return;
    Reserve(size_ + size);
    std::memcpy(bytes_.get() + size_, data, size);
    size_ += size;
  }
  void Clear() { size_ = 0; }
  // Gives back the storage beyond the size (one copy).
  void ShrinkToFit() {
    if (capacity_ == size_) return;
    if (size_ == 0) {
      Free();
      return;
    }
    std::unique_ptr<uint8_t[]> fitted(new uint8_t[size_]);
    if (meter_ != nullptr) meter_->Acquire(size_);
    std::memcpy(fitted.get(), bytes_.get(), size_);
    Free();
    bytes_ = std::move(fitted);
    capacity_ = size_;
  }
  // Gives the storage back.
  void Release() {
    Free();
    size_ = 0;
  }
  // Exchanges contents; both buffers must report to the same meter.
  void Swap(WorkBuffer& other) {
    std::swap(bytes_, other.bytes_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

 private:
  void Free() {
    if (bytes_ && meter_ != nullptr) meter_->Release(capacity_);
    bytes_.reset();
    capacity_ = 0;
  }

  WorkingMemory* meter_;
  std::unique_ptr<uint8_t[]> bytes_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace tv
