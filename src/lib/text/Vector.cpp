// The type-independent body of Vector<T>: the pointer block and its spare room.
#include <algorithm>
#include <cstring>

#include "lib/text/Fatal.h"
#include "lib/text/Vector.h"

namespace tv {

void VectorBase::BoundsFailure(int32_t i) const {
  FatalExit("Vector<%s>[%d]\r\nmax_index = %d", ElementTypeName(), i, count_ - 1);
}

// Makes room for n slots: a new block of n + n/2 slots with the first element
// at n/4 when the block is too small (or more than four times too large for
// a big vector); otherwise the pointers are centred when they would run off
// the end.
void VectorBase::Room(int32_t n) {
  if (capacity_ < n || (n > 500 && n < capacity_ / 4)) {
    int64_t capacity64 = int64_t(n) + n / 2;
    if (capacity64 > INT32_MAX / int64_t(sizeof(void*))) ReportOutOfMemory(size_t(capacity64) * sizeof(void*));
    auto capacity = static_cast<int32_t>(capacity64);
    int32_t start = n / 4;
    auto** block = static_cast<void**>(Allocate(size_t(capacity) * sizeof(void*)));
    if (count_ > 0) std::memcpy(block + start, block_ + start_, size_t(count_) * sizeof(void*));
    Free(block_);
    block_ = block;
    start_ = start;
    capacity_ = capacity;
  } else if (start_ + n > capacity_) {
    int32_t start = (capacity_ - n) / 2;
    if (count_ > 0) std::memmove(block_ + start, block_ + start_, size_t(count_) * sizeof(void*));
    start_ = start;
  }
}

void* VectorBase::InsertSlot(int32_t i, void* element) {
  if (i < 0) i = 0;
  if (i > count_) i = count_;
  Room(count_ + 1);
  void** slots = block_ + start_;
  if (i < count_ / 2 && start_ > 0) {
    // Nearer the front: move the head one slot down.
    std::memmove(slots - 1, slots, size_t(i) * sizeof(void*));
    --start_;
  } else {
    std::memmove(slots + i + 1, slots + i, size_t(count_ - i) * sizeof(void*));
  }
  block_[start_ + i] = element;
  ++count_;
  return element;
}

void VectorBase::RemoveSlots(int32_t first, int32_t last) {
  if (first < 0) first = 0;
  if (last >= count_) last = count_ - 1;
  if (first > last) return;
  int32_t n = last - first + 1;
  void** slots = block_ + start_;
  for (int32_t i = first; i <= last; ++i) DeleteElement(slots[i]);
  int32_t tail = count_ - last - 1;
  if (first < tail) {
    std::memmove(slots + n, slots, size_t(first) * sizeof(void*));
    start_ += n;
  } else {
    std::memmove(slots + first, slots + last + 1, size_t(tail) * sizeof(void*));
  }
  count_ -= n;
  if (count_ == 0) {
    start_ = capacity_ / 4;
  } else {
    Room(count_);
  }
}

void* VectorBase::DetachSlot(int32_t i) {
  void* element = Get(i);
  void** slots = block_ + start_;
  std::memmove(slots + i, slots + i + 1, size_t(count_ - i - 1) * sizeof(void*));
  --count_;
  return element;
}

void VectorBase::SetCountBase(int32_t n) {
  if (n < 0) n = 0;
  if (n < count_) {
    RemoveSlots(n, count_ - 1);
    return;
  }
  if (n == count_) return;
  Room(n);
  while (count_ < n) InsertSlot(count_, NewElement(nullptr));
}

void VectorBase::ClearBase() {
  for (int32_t i = 0; i < count_; ++i) DeleteElement(block_[start_ + i]);
  Free(block_);
  block_ = nullptr;
  count_ = start_ = capacity_ = 0;
}

void VectorBase::CopyFrom(const VectorBase& other) {
  ClearBase();
  int32_t n = other.count_;
  if (n == 0) return;
  int32_t capacity = n + n / 2;
  block_ = static_cast<void**>(Allocate(size_t(capacity) * sizeof(void*)));
  capacity_ = capacity;
  start_ = n / 4;
  for (int32_t i = 0; i < n; ++i) {
    block_[start_ + i] = NewElement(other.block_[other.start_ + i]);
    ++count_;
  }
}

void VectorBase::AppendFrom(const VectorBase& other) {
  int32_t n = other.count_;
  if (n == 0) return;
  Room(count_ + n);
  // Index afresh each time: other may be this vector.
  for (int32_t i = 0; i < n; ++i) InsertSlot(count_, NewElement(other.block_[other.start_ + i]));
}

void VectorBase::MoveFrom(VectorBase& other) noexcept {
  ClearBase();
  count_ = other.count_;
  start_ = other.start_;
  capacity_ = other.capacity_;
  block_ = other.block_;
  other.count_ = other.start_ = other.capacity_ = 0;
  other.block_ = nullptr;
}

void VectorBase::SortBase(bool (*less)(const void* a, const void* b, void* context), void* context) {
  if (count_ < 2) return;
  // A merge sort stays inside the range even when a caller's comparison is
  // inconsistent.
  std::stable_sort(block_ + start_, block_ + start_ + count_,
                   [less, context](void* a, void* b) { return less(a, b, context); });
}

void VectorBase::SwapSlots(int32_t i, int32_t j) {
  void* a = Get(i);
  void* b = Get(j);
  block_[start_ + i] = b;
  block_[start_ + j] = a;
}

}  // namespace tv
