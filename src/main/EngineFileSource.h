// The engine's own open file as the payload readers see it: random reads for
// the section walk and the engine image, and ranges for an archive kept in the
// file. Neither owns the handle.
//
// Windows only.
#pragma once

#include <windows.h>

#include "payload/ArchiveSource.h"
#include "payload/ByteSource.h"

namespace tv {

// Reads exactly `size` bytes at `offset`; false for a short or failed read.
bool ReadFileAt(HANDLE file, uint64_t offset, void* out, size_t size);

class EngineFileBytes final : public ByteSource {
 public:
  EngineFileBytes(HANDLE file, long long size) : file_(file), size_(size < 0 ? 0 : size) {}
  uint64_t Size() const override { return static_cast<uint64_t>(size_); }
  bool Read(uint64_t offset, void* out, size_t size) const override;

 private:
  HANDLE file_;
  long long size_;
};

class EngineFileArchive final : public ArchiveSource {
 public:
  EngineFileArchive(HANDLE file, long long size) : file_(file), size_(size < 0 ? 0 : size) {}
  int64_t Size() const override { return size_; }
  const uint8_t* Read(int64_t offset, size_t length, WorkBuffer& scratch) override;

 private:
  HANDLE file_;
  long long size_;
};

}  // namespace tv
