// Vector<T>: an owning array of pointers to separately allocated elements.
//
// The pointer block keeps spare room at both ends (element i lives at slot
// start + i), so insertion and removal at the front cost no more than at the
// back, and element addresses stay valid while others are added or removed.
// Indexing outside 0..Count()-1 is a fatal exit with
// "Vector<%s>[%d]\r\nmax_index = %d" (type name, index, count - 1).
#pragma once

#include <cstdint>
#include <new>
#include <utility>

#include "lib/text/Memory.h"
#include "lib/text/TypeName.h"

namespace tv {

// The type-independent part; the element type's operations come through the
// virtual table of the derived Vector<T>.
class VectorBase {
 public:
  int32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

 protected:
  VectorBase() = default;
  ~VectorBase() = default;
  VectorBase(const VectorBase&) = delete;
  VectorBase& operator=(const VectorBase&) = delete;

  virtual void* NewElement(const void* from) const = 0;  // from: null for default
  virtual void DeleteElement(void* element) const = 0;
  virtual const char* ElementTypeName() const = 0;

  void* Get(int32_t i) const {
    if (i < 0 || i >= count_) BoundsFailure(i);
    return block_[start_ + i];
  }
  void* GetOrNull(int32_t i) const { return (i < 0 || i >= count_) ? nullptr : block_[start_ + i]; }
  void* InsertSlot(int32_t i, void* element);  // i clipped to 0..count
  void RemoveSlots(int32_t first, int32_t last);
  void* DetachSlot(int32_t i);
  void SetCountBase(int32_t n);
  void ClearBase();
  void CopyFrom(const VectorBase& other);
  void AppendFrom(const VectorBase& other);
  void MoveFrom(VectorBase& other) noexcept;
  void SortBase(bool (*less)(const void* a, const void* b, void* context), void* context);
  void SwapSlots(int32_t i, int32_t j);
  void** Slots() const { return block_ + start_; }
  [[noreturn]] void BoundsFailure(int32_t i) const;

 private:
  void Room(int32_t n);

  int32_t count_ = 0;
  int32_t start_ = 0;
  int32_t capacity_ = 0;
  void** block_ = nullptr;
};

template <class T>
class Vector : public VectorBase {
 public:
  Vector() = default;
  Vector(const Vector& other) { CopyFrom(other); }
  Vector(Vector&& other) noexcept { MoveFrom(other); }
  virtual ~Vector() { ClearBase(); }
  Vector& operator=(const Vector& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  Vector& operator=(Vector&& other) noexcept {
    if (this != &other) MoveFrom(other);
    return *this;
  }

  // Bounds-checked: a bad index is a fatal exit, never a read.
  T& operator[](int32_t i) { return *static_cast<T*>(Get(i)); }
  const T& operator[](int32_t i) const { return *static_cast<const T*>(Get(i)); }
  T& At(int32_t i) { return (*this)[i]; }
  const T& At(int32_t i) const { return (*this)[i]; }
  // Null for a bad index.
  T* Find(int32_t i) { return static_cast<T*>(GetOrNull(i)); }
  const T* Find(int32_t i) const { return static_cast<const T*>(GetOrNull(i)); }
  T& Last() { return (*this)[Count() - 1]; }
  const T& Last() const { return (*this)[Count() - 1]; }

  // New element at the end (default-constructed or a copy) or at i.
  T& Append() { return *static_cast<T*>(InsertSlot(Count(), NewElement(nullptr))); }
  T& Append(const T& from) { return *static_cast<T*>(InsertSlot(Count(), NewElement(&from))); }
  T& Append(T&& from) { return *static_cast<T*>(InsertSlot(Count(), Create(std::move(from)))); }
  T& Insert(int32_t i) { return *static_cast<T*>(InsertSlot(i, NewElement(nullptr))); }
  T& Insert(int32_t i, const T& from) { return *static_cast<T*>(InsertSlot(i, NewElement(&from))); }
  template <class... Args>
  T& Emplace(Args&&... args) {
    return *static_cast<T*>(InsertSlot(Count(), Create(std::forward<Args>(args)...)));
  }
  // Destroys elements first..last (inclusive, clipped to the vector).
  void Remove(int32_t first, int32_t last) { RemoveSlots(first, last); }
  void Remove(int32_t i) { RemoveSlots(i, i); }
  void RemoveLast() { RemoveSlots(Count() - 1, Count() - 1); }
  // Creates or destroys elements at the end.
  void SetCount(int32_t n) { SetCountBase(n); }
  void Clear() { ClearBase(); }
  void Assign(const Vector& other) {
    if (this != &other) CopyFrom(other);
  }
  void AppendAll(const Vector& other) { AppendFrom(other); }
  void Swap(int32_t i, int32_t j) { SwapSlots(i, j); }

  // Sorts with less(a, b); the order of equal elements is not kept.
  template <class Less>
  void Sort(Less less) {
    SortBase(
        [](const void* a, const void* b, void* context) {
          return (*static_cast<Less*>(context))(*static_cast<const T*>(a), *static_cast<const T*>(b));
        },
        &less);
  }
  // Sorts with a three-way comparison (<0, 0, >0).
  void Sort(int (*compare)(const T& a, const T& b)) {
    Sort([compare](const T& a, const T& b) { return compare(a, b) < 0; });
  }

  class Iterator {
   public:
    Iterator(void** slot) : slot_(slot) {}
    T& operator*() const { return *static_cast<T*>(*slot_); }
    T* operator->() const { return static_cast<T*>(*slot_); }
    Iterator& operator++() {
      ++slot_;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return slot_ != other.slot_; }
    bool operator==(const Iterator& other) const { return slot_ == other.slot_; }

   private:
    void** slot_;
  };
  Iterator begin() const { return Iterator(Slots()); }
  Iterator end() const { return Iterator(Slots() + Count()); }

  static const char* TypeName() { return TypeNameOf<T>::Get(); }

 protected:
  void* NewElement(const void* from) const override { return from ? Create(*static_cast<const T*>(from)) : Create(); }
  void DeleteElement(void* element) const override {
    static_cast<T*>(element)->~T();
    Free(element);
  }
  const char* ElementTypeName() const override { return TypeName(); }

 private:
  template <class... Args>
  static T* Create(Args&&... args) {
    void* memory = Allocate(sizeof(T));
    return new (memory) T(std::forward<Args>(args)...);
  }
};

}  // namespace tv
