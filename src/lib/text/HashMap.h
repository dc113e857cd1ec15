// The hash map: a Vector of bucket chains plus one insertion-ordered list.
//
// Bucket<V, K> is one entry (value type first, key type second);
// List<Bucket<V, K>> is the chain of one bucket. Every entry is also linked
// into one doubly linked list through all buckets, newest at the head, so
// iteration runs from the newest entry to the oldest and survives rebuilding.
//
// Bucket of a key: hash(key) mod bucket count, unsigned. String keys hash with
// TextHash; integer and pointer keys are their own 32-bit value.
//
// Rebalancing runs after every insertion of a new key and every removal: the
// map rebuilds when count >= 4 x buckets, or when buckets >= 400 and
// buckets >= 16 x count, to max(16, count x 1.6) buckets. SetBucketCount
// rebuilds to an explicit count; Reserve sizes for (n + 1) x 1.25.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "lib/text/String.h"
#include "lib/text/Vector.h"

namespace tv {

template <class V, class K>
struct Bucket {
  K key;
  V value;
  uint32_t hash = 0;
  Bucket* chainNext = nullptr;  // next entry of the same bucket
  Bucket* next = nullptr;       // insertion list: the next older entry
  Bucket* previous = nullptr;   // insertion list: the next newer entry
};

template <class B>
struct List {
  B* first = nullptr;
};

// How a key type hashes and compares. Areas with keys of their own
// (DateTime, FontDescriptor, ...) specialise KeyTraits or pass a traits type
// as the map's third parameter.
template <class K, class Enable = void>
struct KeyTraits;

template <>
struct KeyTraits<String> {
  static uint32_t Hash(const String& key) { return key.Hash(); }
  static bool Equal(const String& a, const String& b) { return a.Equal(b); }
};

template <class K>
struct KeyTraits<K, std::enable_if_t<std::is_integral_v<K> || std::is_enum_v<K>>> {
  static uint32_t Hash(K key) { return static_cast<uint32_t>(key); }
  static bool Equal(K a, K b) { return a == b; }
};

template <class K>
struct KeyTraits<K*> {
  static uint32_t Hash(const K* key) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key)); }
  static bool Equal(const K* a, const K* b) { return a == b; }
};

// String keys compared without case (ASCII); the hash is of the lower-cased text.
struct NoCaseKeyTraits {
  static uint32_t Hash(const String& key) {
    String lower(key);
    lower.ToLower();
    return lower.Hash();
  }
  static bool Equal(const String& a, const String& b) { return a.EqualNoCase(b); }
};

// Bucket count for an expected number of entries.
inline int32_t BucketCountFor(int32_t expected) {
  return static_cast<int32_t>((static_cast<double>(expected) + 1) * 1.25);
}

template <class V, class K, class Traits = KeyTraits<K>>
class HashMap {
 public:
  using Entry = Bucket<V, K>;
  using Chain = List<Entry>;

  HashMap() = default;
  explicit HashMap(int32_t expected) { Reserve(expected); }
  HashMap(const HashMap& other) { CopyFrom(other); }
  HashMap& operator=(const HashMap& other) {
    if (this != &other) {
      Clear();
      CopyFrom(other);
    }
    return *this;
  }
  ~HashMap() { Clear(); }

  int32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  int32_t BucketCount() const { return buckets_.Count(); }

  // Rebuilds to exactly n buckets (n >= 1); nothing when it is the current count.
  void SetBucketCount(int32_t n) {
    if (n < 1) n = 1;
    if (n != buckets_.Count()) Rebuild(n);
  }
  void Reserve(int32_t expected) { SetBucketCount(BucketCountFor(expected)); }
  // The automatic rule; true when it rebuilt.
  bool Rebalance() {
    int32_t buckets = buckets_.Count();
    bool grow = int64_t(count_) >= 4 * int64_t(buckets);
    bool shrink = buckets >= 400 && int64_t(buckets) >= 16 * int64_t(count_);
    if (!grow && !shrink) return false;
    int32_t n = static_cast<int32_t>(count_ * 1.6);
    if (n < 16) n = 16;
    if (n == buckets) return false;
    Rebuild(n);
    return true;
  }

  // Inserts key with value, or replaces the value of an existing key.
  Entry* Insert(const K& key, const V& value) {
    Entry* entry = FindEntry(key);
    if (entry) {
      entry->value = value;
      return entry;
    }
    entry = Add(key);
    entry->value = value;
    return entry;
  }
  // The value of key, inserted default-constructed when missing.
  V& operator[](const K& key) {
    Entry* entry = FindEntry(key);
    return entry ? entry->value : Add(key)->value;
  }
  Entry* FindEntry(const K& key) const {
    if (buckets_.IsEmpty()) return nullptr;
    uint32_t hash = Traits::Hash(key);
    for (Entry* e = buckets_[Slot(hash)].first; e; e = e->chainNext) {
      if (e->hash == hash && Traits::Equal(e->key, key)) return e;
    }
    return nullptr;
  }
  V* Find(const K& key) const {
    Entry* e = FindEntry(key);
    return e ? &e->value : nullptr;
  }
  bool Contains(const K& key) const { return FindEntry(key) != nullptr; }
  bool Remove(const K& key) {
    Entry* e = FindEntry(key);
    if (!e) return false;
    Remove(e);
    return true;
  }
  // Unlinks the entry from its chain and the insertion list and destroys it.
  void Remove(Entry* entry) {
    Unlink(entry);
    Destroy(entry);
    Rebalance();
  }
  void Clear() {
    for (Entry* e = head_; e;) {
      Entry* next = e->next;
      Destroy(e);
      e = next;
    }
    head_ = tail_ = nullptr;
    count_ = 0;
    buckets_.Clear();
  }

  Entry* Head() const { return head_; }  // newest
  Entry* Tail() const { return tail_; }  // oldest

  class Iterator {
   public:
    explicit Iterator(Entry* e) : e_(e) {}
    Entry& operator*() const { return *e_; }
    Entry* operator->() const { return e_; }
    Iterator& operator++() {
      e_ = e_->next;
      return *this;
    }
    bool operator!=(const Iterator& o) const { return e_ != o.e_; }
    bool operator==(const Iterator& o) const { return e_ == o.e_; }

   private:
    Entry* e_;
  };
  Iterator begin() const { return Iterator(head_); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  int32_t Slot(uint32_t hash) const { return static_cast<int32_t>(hash % uint32_t(buckets_.Count())); }

  Entry* Add(const K& key) {
    if (buckets_.IsEmpty()) Rebuild(16);
    Entry* e = new (Allocate(sizeof(Entry))) Entry{key, V(), Traits::Hash(key)};
    Chain& chain = buckets_[Slot(e->hash)];
    e->chainNext = chain.first;
    chain.first = e;
    e->next = head_;
    if (head_) head_->previous = e;
    head_ = e;
    if (!tail_) tail_ = e;
    ++count_;
    Rebalance();
    return e;
  }
  void Unlink(Entry* e) {
    Entry** link = &buckets_[Slot(e->hash)].first;
    while (*link && *link != e) link = &(*link)->chainNext;
    if (*link) *link = e->chainNext;
    if (e->previous) e->previous->next = e->next;
    else head_ = e->next;
    if (e->next) e->next->previous = e->previous;
    else tail_ = e->previous;
    --count_;
  }
  static void Destroy(Entry* e) {
    e->~Entry();
    Free(e);
  }
  void Rebuild(int32_t n) {
    buckets_.Clear();
    buckets_.SetCount(n);
    // Oldest first, so each chain ends up newest-first as after insertion.
    for (Entry* e = tail_; e; e = e->previous) {
      Chain& chain = buckets_[Slot(e->hash)];
      e->chainNext = chain.first;
      chain.first = e;
    }
  }
  void CopyFrom(const HashMap& other) {
    if (other.BucketCount() > 0) Rebuild(other.BucketCount());
    for (Entry* e = other.tail_; e; e = e->previous) Insert(e->key, e->value);
  }

  int32_t count_ = 0;
  Vector<Chain> buckets_;
  Entry* head_ = nullptr;
  Entry* tail_ = nullptr;
};

// A set of strings.
using StringSet = HashMap<bool, String>;

}  // namespace tv
