/*
 * Reads byte ranges from an open file handle. Both classes check the range against the size given
 * at construction, then share ReadFileAt.
 */
#include "main/EngineFileSource.h"

namespace tv {

bool ReadFileAt(HANDLE file, uint64_t offset, void* out, size_t size) {
  auto* bytes = static_cast<uint8_t*>(out);
  while (size > 0) {
    // The position goes with each read, so reads never depend on a shared
    // file pointer.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    // Longer reads go in steps of 16 MB, so the count fits a DWORD.
    const DWORD chunk = size > 0x1000000 ? 0x1000000 : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(file, bytes, chunk, &got, &at) || got == 0) return false;
    bytes += got;
    offset += got;
    size -= got;
  }
  return true;
}

bool EngineFileBytes::Read(uint64_t offset, void* out, size_t size) const {
  // Subtracting after the offset test avoids a sum that could wrap.
  if (offset > static_cast<uint64_t>(size_) || size > static_cast<uint64_t>(size_) - offset) return false;
  return size == 0 || ReadFileAt(file_, offset, out, size);
}

const uint8_t* EngineFileArchive::Read(int64_t offset, size_t length, WorkBuffer& scratch) {
  if (offset < 0 || offset > size_ || static_cast<uint64_t>(length) > static_cast<uint64_t>(size_ - offset)) {
    return nullptr;
  }
  static const uint8_t kNothing = 0;
  // Null means failure, so an empty range needs a real address.
  if (length == 0) return &kNothing;
  scratch.Resize(length);
  if (!ReadFileAt(file_, static_cast<uint64_t>(offset), scratch.Data(), length)) return nullptr;
  // The bytes belong to scratch and last only until it is reused.
  return scratch.Data();
}

}  // namespace tv
