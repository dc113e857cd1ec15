// Where the archive's bytes come from: the mapped ".setup" section, used in
// place, or the engine's own file when the script keeps the archive there. The
// reader asks for one byte range at a time (a block header, a block's packed
// data, a checksum chunk), so neither form is ever held whole in memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "payload/ArchiveMemory.h"

namespace tv {

class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;

  // Bytes the source can serve, counted from its offset 0.
  virtual int64_t Size() const = 0;

  // Makes `length` bytes at `offset` available and returns a pointer to them:
  // into the source's own memory, or into `scratch`, which it fills. Null when
  // the range cannot be read (outside the source, or a failed file read).
  virtual const uint8_t* Read(int64_t offset, size_t length, WorkBuffer& scratch) = 0;
};

// A byte range already in memory (the mapped section): reads are pointers into
// it, never copies.
class MemoryArchiveSource final : public ArchiveSource {
 public:
  MemoryArchiveSource(const void* data, size_t size)
      : data_(static_cast<const uint8_t*>(data)), size_(data != nullptr ? size : 0) {}

  int64_t Size() const override { return static_cast<int64_t>(size_); }

  const uint8_t* Read(int64_t offset, size_t length, WorkBuffer&) override {
    static const uint8_t kNothing = 0;
    if (offset < 0 || static_cast<uint64_t>(offset) > size_ || length > size_ - static_cast<size_t>(offset))
      return nullptr;
    return data_ != nullptr ? data_ + offset : &kNothing;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace tv
