// Random access to the bytes of a file: the payload locator reads the engine's own file
// piece by piece through this, so the same code runs on an open file under Windows and on
// a buffer in the builder and the tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tv {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual uint64_t Size() const = 0;
  // Reads exactly size bytes at offset into out; false when they are not all there.
  virtual bool Read(uint64_t offset, void* out, size_t size) const = 0;
};

class MemoryByteSource final : public ByteSource {
 public:
  MemoryByteSource(const uint8_t* data, size_t size) : data_(data), size_(data ? size : 0) {}
  uint64_t Size() const override { return size_; }
  bool Read(uint64_t offset, void* out, size_t size) const override;

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace tv
