#include "payload/ArchiveInflate.h"

#include <zlib.h>

#include <algorithm>

#include "payload/PayloadFormat.h"

namespace tv {

namespace {

constexpr size_t kInflatePiece = 16384;

}  // namespace

bool InflateArchiveBlock(const uint8_t* data, size_t size, WorkBuffer& out, size_t sizeHint, size_t limit) {
  out.Clear();
  if (data == nullptr || size == 0) return false;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  // One byte beyond the previous block's size: a block of the same size then
  // ends inside the buffer, without growing it. The first block starts at
  // three times its input plus 1,024 bytes, at most one byte beyond the
  // builder's piece size. A larger block doubles the buffer as it needs.
  size_t capacity = size > (limit - 1024) / 3 ? limit : size * 3 + 1024;
  capacity = sizeHint > 0 ? sizeHint + 1 : std::min(capacity, kArchivePieceSize + 1);
  capacity = std::min(capacity, limit);
  out.Resize(capacity);
  size_t produced = 0;
  size_t consumed = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    if (stream.avail_in == 0) {
      if (consumed == size) break;  // stream ends early
      const size_t piece = std::min(kInflatePiece, size - consumed);
      stream.next_in = const_cast<Bytef*>(data + consumed);
      stream.avail_in = static_cast<uInt>(piece);
      consumed += piece;
    }
    if (produced == out.Size()) {
      if (out.Size() >= limit) break;
      // Doubling stops once at the piece size: a builder's block then ends
      // inside the buffer, without a last doubling that would hold twice the
      // block for a moment and leave half of it unused.
      size_t grown = out.Size() * 2;
      if (out.Size() < kArchivePieceSize + 1 && grown > kArchivePieceSize + 1) grown = kArchivePieceSize + 1;
      out.Resize(std::min(limit, grown));
    }
    const size_t room = std::min(kInflatePiece, out.Size() - produced);
    stream.next_out = out.Data() + produced;
    stream.avail_out = static_cast<uInt>(room);
    status = inflate(&stream, Z_NO_FLUSH);
    produced += room - stream.avail_out;
    if (status != Z_OK && status != Z_STREAM_END) {
      // Z_BUF_ERROR only means no progress was possible with this input or room.
      if (status != Z_BUF_ERROR) break;
      if (stream.avail_in != 0 && stream.avail_out != 0) break;
      status = Z_OK;
    }
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) {
    out.Release();
    return false;
  }
  out.Resize(produced);
  // Doubling beyond the piece size may have left up to half the buffer unused;
  // it is kept while the block is read, beside the next one. A buffer within
  // the piece size is kept as it is: a copy would hold both for a moment, more
  // than the unused part saves.
  if (out.Capacity() > kArchivePieceSize + 1 && out.Capacity() - produced > out.Capacity() / 4) out.ShrinkToFit();
  return true;
}

}  // namespace tv
