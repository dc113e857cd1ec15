// String storage: the block rules, assignment, ownership and access.
#include "lib/text/String.h"

#include <cstdint>
#include <cstring>

#include "lib/text/Fatal.h"
#include "lib/text/Memory.h"

namespace tv {
namespace {

// Eight zero bytes: 8-bit readers see its start, UTF-16 readers start + 4.
alignas(8) const char kEmptyBlock[8] = {0, 0, 0, 0, 0, 0, 0, 0};

// Largest content a block may hold: the growth rules add at most
// n + 2,048 bytes on top, which must still fit a signed 32-bit capacity.
constexpr int64_t kMaxContent = (INT32_MAX - 4096) / 2;

// Spare bytes SetLength adds to the content. The smallest value, 2, is just the room the double
// zero terminator needs.
int32_t SetLengthSlack(int32_t n) {
  if (n < 64) return 2;
  if (n < 16384) return 40;
  return 1024;
}

// Fixed part of the growth reserve; GrowForInsert adds the content length itself on top.
int32_t InsertExtra(int32_t n) {
  if (n < 128) return 14;
  if (n <= 4095) return 48;
  if (n < 16384) return 96;
  return 2048;
}

// Takes 64 bits so that callers can pass a sum or a doubled character count before narrowing it.
// It does not return when n is too large, so the code after a call may rely on the limit.
void CheckContentSize(int64_t n) {
  if (n > kMaxContent) ReportOutOfMemory(static_cast<size_t>(n));
}

}  // namespace

const char* String::EmptyBlock() { return kEmptyBlock; }

String::String(const String& other) { Assign(other.data_, other.length_); }

String::String(String&& other) noexcept : data_(other.data_), length_(other.length_), capacity_(other.capacity_) {
  // The source must let go of the block, or both destructors would free it.
  other.data_ = nullptr;
  other.length_ = other.capacity_ = 0;
}

String::String(const char* text) { Assign(text); }

String::String(const void* data, int32_t length) { Assign(data, length); }

String::~String() {
  Free(data_);
  data_ = nullptr;
  length_ = capacity_ = 0;
}

String& String::operator=(const String& other) {
  Assign(other);
  return *this;
}

String& String::operator=(String&& other) noexcept {
  // Without this test a self-move would free the block and then keep pointing at it.
  if (this != &other) {
    Free(data_);
    data_ = other.data_;
    length_ = other.length_;
    capacity_ = other.capacity_;
    other.data_ = nullptr;
    other.length_ = other.capacity_ = 0;
  }
  return *this;
}

String& String::operator=(const char* text) {
  Assign(text);
  return *this;
}

String String::Wide(const WChar* text, int32_t chars) {
  String s;
  s.AssignW(text, chars);
  return s;
}

// Tests whether two half-open ranges overlap. It measures the block by capacity_, not length_,
// because a reallocation also invalidates pointers into the terminator and the spare bytes. A
// length of 0 or less counts as an empty range.
bool String::OwnsRange(const void* p, int32_t length) const {
  if (!data_ || !p) return false;
  auto at = reinterpret_cast<uintptr_t>(p);
  auto begin = reinterpret_cast<uintptr_t>(data_);
  auto end = begin + static_cast<uintptr_t>(capacity_);
  return at < end && at + static_cast<uintptr_t>(length > 0 ? length : 0) > begin;
}

void String::Assign(const String& other) {
  if (&other == this) return;
  Assign(other.data_, other.length_);
}

void String::Assign(const void* data, int32_t length) {
  // Null data or an empty length frees the block rather than keeping it for reuse.
  if (!data || length <= 0) {
    SetLength(0);
    return;
  }
  if (OwnsRange(data, length)) {
    if (data == data_ && length == length_) return;
    // A part of the own block: copy it out before the block goes.
    String part;
    part.Assign(data, length);
    // After the swap, part holds the old block and frees it on leaving the scope.
    Swap(part);
    return;
  }
  ReplaceRange(0, length_, data, length);
}

void String::Assign(const char* text) { Assign(text, TextLength(text)); }

void String::AssignW(const WChar* text, int32_t chars) {
  if (chars == kWholeText) chars = WLength(text);
  if (chars <= 0) {
    SetLength(0);
    return;
  }
  // Must come before chars * 2 below, which would overflow 32 bits from 1,073,741,824 characters
  // on.
  CheckContentSize(int64_t(chars) * 2);
  Assign(text, chars * 2);
}

// Ownership passes in every case: a block that comes with a length of 0 or less is freed here, so
// the caller must not use or free it afterwards.
void String::Adopt(void* block, int32_t length) {
  Free(data_);
  if (!block || length <= 0) {
    Free(block);
    data_ = nullptr;
    length_ = capacity_ = 0;
    return;
  }
  data_ = static_cast<char*>(block);
  length_ = length;
  capacity_ = length + 2;
  data_[length] = 0;
  data_[length + 1] = 0;
}

void* String::Detach() {
  void* block = data_;
  data_ = nullptr;
  length_ = capacity_ = 0;
  return block;
}

void String::Swap(String& other) noexcept {
  char* d = data_;
  int32_t l = length_, c = capacity_;
  data_ = other.data_;
  length_ = other.length_;
  capacity_ = other.capacity_;
  other.data_ = d;
  other.length_ = l;
  other.capacity_ = c;
}

void String::Clear() { SetLength(0); }

// Sets the exact length with little reserve, unlike GrowForInsert. For n = 100 the block becomes
// 140 bytes, and lengths up to 138 then fit without another reallocation.
void String::SetLength(int32_t n) {
  if (n <= 0) {
    Free(data_);
    data_ = nullptr;
    length_ = capacity_ = 0;
    return;
  }
  CheckContentSize(n);
  // An empty string has capacity 0, so the first test holds for every positive n and the block
  // gets allocated.
  if (n > capacity_ - 2 || n < capacity_ - 1024) {
    int32_t capacity = n + SetLengthSlack(n);
    data_ = static_cast<char*>(Reallocate(data_, static_cast<size_t>(capacity)));
    capacity_ = capacity;
  }
  // Reallocated memory has no defined content, so the new part is cleared before it counts as
  // text.
  if (n > length_) std::memset(data_ + length_, 0, static_cast<size_t>(n - length_));
  length_ = n;
  data_[n] = 0;
  data_[n + 1] = 0;
}

// Makes room for n content bytes and the terminator, leaving length_ and the terminator to the
// caller. The block at least doubles the needed length, so repeated appends rarely reallocate: n =
// 5 gives 5 + 14 = 19 more, a capacity of 24.
void String::GrowForInsert(int32_t n) {
  CheckContentSize(n);
  if (n <= capacity_ - 2) return;
  int32_t more = n + InsertExtra(n);
  if (more < 2) more = 2;
  int32_t capacity = n + more;
  data_ = static_cast<char*>(Reallocate(data_, static_cast<size_t>(capacity)));
  capacity_ = capacity;
}

// Works in place, in an order that depends on whether the text grows. All arguments are checked
// before anything changes, so a false result leaves the string as it was.
bool String::ReplaceRange(int32_t pos, int32_t n, const void* data, int32_t length) {
  if (pos < 0 || pos > length_ || n < 0 || length < 0) return false;
  if (length > 0 && !data) return false;
  // Written as a subtraction because pos + n would overflow when n is kToEnd.
  if (n > length_ - pos) n = length_ - pos;
  if (length > 0 && OwnsRange(data, length)) {
    // The source would move or vanish under the edit: work from a copy.
    String copy;
    copy.Assign(data, length);
    // Recurses once at most, since the copy lies in a block of its own.
    return ReplaceRange(pos, n, copy.data_, length);
  }
  int64_t newLength64 = int64_t(length_) - n + length;
  CheckContentSize(newLength64);
  auto newLength = static_cast<int32_t>(newLength64);
  int32_t tail = length_ - pos - n;
  if (newLength > length_) {
    GrowForInsert(newLength);
    // The tail moves right before the data is written, or the data would overwrite its start.
    // Replacing "b" in "abc" by "XY" first moves "c" from 2 to 3, then writes "XY" at 1.
    if (tail > 0) std::memmove(data_ + pos + length, data_ + pos + n, static_cast<size_t>(tail));
    std::memcpy(data_ + pos, data, static_cast<size_t>(length));
    length_ = newLength;
    data_[newLength] = 0;
    data_[newLength + 1] = 0;
    return true;
  }
  if (data_) {
    // Here length is at most n, so the data stays within the replaced bytes and can be written
    // before the tail closes the gap.
    if (length > 0) std::memcpy(data_ + pos, data, static_cast<size_t>(length));
    if (tail > 0 && n != length) std::memmove(data_ + pos + length, data_ + pos + n, static_cast<size_t>(tail));
  }
  // Bytes beyond newLength are dropped, so the zero fill of SetLength never
  // touches content.
  length_ = newLength;
  // Writes the terminator, gives back a block that has become far too large and frees it when
  // nothing is left.
  SetLength(newLength);
  return true;
}

bool String::ReplaceRangeW(int32_t index, int32_t chars, const WChar* text, int32_t count) {
  if (index < 0 || index > Chars() || chars < 0 || count < 0) return false;
  if (count == kWholeText) count = WLength(text);
  // A range reaching the end is measured in bytes, which avoids doubling kToEnd and includes an
  // odd last byte: with 7 bytes and index 1, n is 7 - 2 = 5.
  int32_t n = (chars >= Chars() - index) ? length_ - index * 2 : chars * 2;
  CheckContentSize(int64_t(count) * 2);
  return ReplaceRange(index * 2, n, text, count * 2);
}

char String::At(int32_t pos) const { return (pos >= 0 && pos < length_) ? data_[pos] : 0; }

WChar String::AtW(int32_t index) const {
  // An odd last byte is not a character, so Chars() bounds the index and such a byte is never read
  // as half of one.
  return (index >= 0 && index < Chars()) ? reinterpret_cast<const WChar*>(data_)[index] : WChar(0);
}

bool String::SetAt(int32_t pos, char c) {
  if (pos < 0 || pos >= length_) return false;
  data_[pos] = c;
  return true;
}

bool String::SetAtW(int32_t index, WChar c) {
  if (index < 0 || index >= Chars()) return false;
  reinterpret_cast<WChar*>(data_)[index] = c;
  return true;
}

// The reference points into the block and is valid only until the next call that reallocates or
// frees it.
char& String::Ref(int32_t pos) {
  if (pos < 0 || pos >= length_) TV_INTERNAL_FATAL();
  return data_[pos];
}

WChar& String::RefW(int32_t index) {
  if (index < 0 || index >= Chars()) TV_INTERNAL_FATAL();
  return reinterpret_cast<WChar*>(data_)[index];
}

String String::Substring(int32_t pos, int32_t n) const {
  // A negative start moves to 0 without shortening n: Substring(-2, 3) of "abcdef" is "abc".
  if (pos < 0) pos = 0;
  if (pos >= length_ || n <= 0) return String();
  if (n > length_ - pos) n = length_ - pos;
  return String(data_ + pos, n);
}

String String::SubstringW(int32_t index, int32_t chars) const {
  int32_t count = Chars();
  if (index < 0) index = 0;
  if (index >= count || chars <= 0) return String();
  // Clipping before the doubling below keeps kToEnd from overflowing. An odd last byte is left
  // out, so 7 bytes give at most 6.
  if (chars > count - index) chars = count - index;
  return String(data_ + index * 2, chars * 2);
}

String operator+(const String& a, const String& b) {
  // Appends to a copy, so neither operand changes, even when a and b are the same object.
  String s(a);
  s.Append(b);
  return s;
}

String operator+(const String& a, const char* b) {
  String s(a);
  s.Append(b);
  return s;
}

String operator+(const char* a, const String& b) {
  String s(a);
  s.Append(b);
  return s;
}

}  // namespace tv
