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
#include <new>
#include <utility>

#include "lib/system/PageMemory.h"
#include "lib/text/Memory.h"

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

// Buffers of this size or more take whole pages of their own (PageMemory.h):
// the pages never written cost nothing, and the front of a block already
// read can be given back while the rest is read (DiscardBefore). Such a
// buffer reports what was written into it, less what was given back; a
// smaller one reports its capacity.
inline constexpr size_t kPagedBufferBytes = 256 * 1024;

// A byte buffer whose capacity changes only when asked (Reserve) or when a
// Resize or Append needs more, and then to exactly what is needed: callers
// choose how it grows. New bytes are not cleared.
class WorkBuffer {
 public:
  explicit WorkBuffer(WorkingMemory* meter = nullptr) : meter_(meter) {}
  ~WorkBuffer() { Release(); }
  WorkBuffer(const WorkBuffer&) = delete;
  WorkBuffer& operator=(const WorkBuffer&) = delete;

  uint8_t* Data() { return bytes_; }
  const uint8_t* Data() const { return bytes_; }
  size_t Size() const { return size_; }
  size_t Capacity() const { return capacity_; }
  bool Empty() const { return size_ == 0; }
  // What the buffer holds of the system's memory (as reported to the meter).
  size_t HeldBytes() const { return counted_; }

  void Reserve(size_t capacity) {
    if (capacity <= capacity_) return;
    const bool paged = capacity >= kPagedBufferBytes;
    uint8_t* grown = Obtain(capacity, paged);
    // The bytes before a discarded front are not there to copy.
    const size_t from = discarded_;
    const size_t held = paged ? size_ - from : capacity;
    if (meter_ != nullptr) meter_->Acquire(held);
    if (size_ > from) std::memcpy(grown + from, bytes_ + from, size_ - from);
    const size_t size = size_;
    Free();
    bytes_ = grown;
    capacity_ = capacity;
    paged_ = paged;
    size_ = size;
    written_ = size;
    discarded_ = paged ? from : 0;
    counted_ = held;
  }
  void Resize(size_t size) {
    Reserve(size);
    size_ = size;
    NoteWritten();
  }
  void Assign(const uint8_t* data, size_t size) {
    size_ = 0;
    Append(data, size);
  }
  void Append(const uint8_t* data, size_t size) {
    if (size == 0) return;
    Reserve(size_ + size);
    std::memcpy(bytes_ + size_, data, size);
    size_ += size;
    NoteWritten();
  }
  void Clear() { size_ = 0; }
  // Gives back the storage beyond the size (one copy).
  void ShrinkToFit() {
    if (capacity_ == size_ || discarded_ > 0) return;
    if (size_ == 0) {
      Free();
      return;
    }
    const bool paged = size_ >= kPagedBufferBytes;
    uint8_t* fitted = Obtain(size_, paged);
    if (meter_ != nullptr) meter_->Acquire(size_);
    std::memcpy(fitted, bytes_, size_);
    const size_t size = size_;
    Free();
    bytes_ = fitted;
    capacity_ = size;
    paged_ = paged;
    size_ = size;
    written_ = size;
    counted_ = size;
  }
  // Gives back the whole pages before offset: the bytes there are done
  // with and never looked at again. Nothing for a buffer of the heap.
  void DiscardBefore(size_t offset) {
    if (!paged_) return;
    const size_t page = PageSize();
    const size_t end = std::min(offset, size_) / page * page;
    if (end <= discarded_) return;
    DiscardPages(bytes_ + discarded_, end - discarded_);
    discarded_ = end;
    Recount();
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
    std::swap(paged_, other.paged_);
    std::swap(written_, other.written_);
    std::swap(discarded_, other.discarded_);
    std::swap(counted_, other.counted_);
  }

 private:
  // Storage of capacity bytes; an allocation the system refuses goes to
  // the out-of-memory handler, as operator new does.
  static uint8_t* Obtain(size_t capacity, bool paged) {
    if (!paged) return new uint8_t[capacity];
    for (;;) {
      if (void* pages = AllocatePages(capacity)) return static_cast<uint8_t*>(pages);
      const OutOfMemoryHandler handler = GetOutOfMemoryHandler();
      if (!handler || handler(capacity) == 0) throw std::bad_alloc();
    }
  }
  void NoteWritten() {
    if (!paged_ || size_ <= written_) return;
    written_ = size_;
    Recount();
  }
  void Recount() {
    const size_t held = written_ > discarded_ ? written_ - discarded_ : 0;
    if (meter_ != nullptr) {
      if (held > counted_) meter_->Acquire(held - counted_);
      else meter_->Release(counted_ - held);
    }
    counted_ = held;
  }
  void Free() {
    if (bytes_ != nullptr) {
      if (meter_ != nullptr) meter_->Release(counted_);
      if (paged_) FreePages(bytes_, capacity_);
      else delete[] bytes_;
    }
    bytes_ = nullptr;
    capacity_ = 0;
    paged_ = false;
    written_ = 0;
    discarded_ = 0;
    counted_ = 0;
  }

  WorkingMemory* meter_;
  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
  bool paged_ = false;
  size_t written_ = 0;    // paged: the furthest size ever set, the pages touched
  size_t discarded_ = 0;  // paged: the front given back, whole pages
  size_t counted_ = 0;    // what the meter was told
};

}  // namespace tv
